using ZelvoEngine;

public class EnvironmentTheme : MonoBehaviour
{
    public void ApplyTheme(int index, bool alternate)
    {
    }
}
