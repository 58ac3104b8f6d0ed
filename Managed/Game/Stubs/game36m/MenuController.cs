using ZelvoEngine;

public class MenuController : MonoBehaviour
{
    public bool inputEnabled;
    public bool busy;

    public void PlaceCamera(int n)
    {
    }

    public void LeaveToSessionRow()
    {
    }

    public void ReturnToRow(int row)
    {
    }

    public bool ShowResumeButton()
    {
        return true;
    }

    public bool HideResumeButton()
    {
        return true;
    }

    public bool EnableProfileControls()
    {
        return true;
    }

    public bool DisableProfileControls()
    {
        return true;
    }

    public void BuildSlotPanel()
    {
    }
}
