using ZelvoEngine;

public class RandomTileQuad : MonoBehaviour
{
    public void BuildTileQuad()
    {
    }

    public void PickRandomTile(int kind)
    {
    }
}
