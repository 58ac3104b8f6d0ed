using ZelvoEngine;

public class ResultsScreen : MonoBehaviour
{
    public void PlaceCamera(int offset)
    {
    }

    public void ShowTimeResults()
    {
    }

    public void ShowStageResults()
    {
    }

    public void Activate()
    {
    }
}
