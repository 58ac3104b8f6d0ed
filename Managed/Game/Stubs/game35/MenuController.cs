using ZelvoEngine;

public class MenuController : MonoBehaviour
{
    public void PlaceCamera(int n)
    {
    }
}
