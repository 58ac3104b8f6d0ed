using ZelvoEngine;

// Gives the box's shader a level of detail of its own on the first frame (a reparse takes it back to the
// text's), asks for a reparse outside any pass on the fourth, and says each frame what the shader holds.
public class ShaderReport : MonoBehaviour
{
    public Material shown;
    int frame;

    void Update()
    {
        frame++;
        if (frame == 1)
            shown.shader.maximumLOD = 300;
        if (frame == 4)
            Shader.ClearAll();
        Debug.Log("frame " + frame + ": " + shown.shader.name + " supported " + shown.shader.isSupported +
                  ", level " + shown.shader.maximumLOD);
    }
}
