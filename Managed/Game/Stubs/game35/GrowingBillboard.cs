using ZelvoEngine;

public class GrowingBillboard : MonoBehaviour
{
    public bool endAfterCycle;
}
