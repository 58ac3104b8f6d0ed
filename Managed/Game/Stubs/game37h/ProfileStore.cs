using ZelvoEngine;

public class ProfileStore : MonoBehaviour
{
    public int appearance;
}
