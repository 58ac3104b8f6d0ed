using ZelvoEngine;

public class UvScroller : MonoBehaviour
{
}
