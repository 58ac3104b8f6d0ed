using ZelvoEngine;

// The script of the game object that one resource name shares with a text asset.
public class TileMarker : MonoBehaviour
{
}
