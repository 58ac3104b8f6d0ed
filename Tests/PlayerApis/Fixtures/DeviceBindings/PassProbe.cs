using ZelvoEngine;

// After the camera has drawn, a material's pass set from script draws a square in the top left of the
// screen in the ambient light times the material's colour, pops the matrices once too often, and pushes them
// once more than the stacks hold.
public class PassProbe : MonoBehaviour
{
    Material material;
    bool poppedOnceMore;

    void Start()
    {
        material = new Material("Shader \"Test/Model Ambient\" {\n" +
                                "  Properties {\n" +
                                "    _Color (\"Color\", Color) = (1,1,1,1)\n" +
                                "    _MainTex (\"Base\", 2D) = \"white\" {}\n" +
                                "  }\n" +
                                "  SubShader { Pass {\n" +
                                "    Lighting Off ZTest Always Cull Off\n" +
                                "    SetTexture [_MainTex] { constantColor [_ModelAmbient] combine constant }\n" +
                                "  } }\n" +
                                "}");
        material.color = new Color(1, 0.5f, 0.4f, 1);
    }

    void OnPostRender()
    {
        GL.PushMatrix();
        GL.LoadOrtho();
        material.SetPass(0);
        GL.Begin(GL.QUADS);
        GL.Vertex3(0, 0.75f, 0);
        GL.Vertex3(0.25f, 0.75f, 0);
        GL.Vertex3(0.25f, 1, 0);
        GL.Vertex3(0, 1, 0);
        GL.End();
        GL.PopMatrix();
        // One pop more than there were pushes, once: refused, and the frames go on as before. Then, once, 32
        // pushes onto stacks 32 deep that hold one matrix each, and 32 pops.
        if (!poppedOnceMore)
        {
            poppedOnceMore = true;
            GL.PopMatrix();
            for (int i = 0; i < 32; i++)
                GL.PushMatrix();
            for (int i = 0; i < 32; i++)
                GL.PopMatrix();
        }
    }
}
