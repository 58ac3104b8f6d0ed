using ZelvoEngine;

// Gives GUI.matrix a matrix with a NaN element and then one with an infinite element in every GUI call, reads
// back what the GUI kept in the first repaint, and draws a button that the input script taps.
public class MatrixProbe : MonoBehaviour
{
    static string F(Matrix4x4 m)
    {
        return m.m00.ToString("0.00") + " " + m.m11.ToString("0.00") + " " + m.m03.ToString("0.00") + " " +
               m.m13.ToString("0.00");
    }

    void OnGUI()
    {
        Matrix4x4 notANumber = Matrix4x4.identity;
        notANumber.m00 = float.NaN;
        GUI.matrix = notANumber;
        bool report = Event.current.type == EventType.Repaint && Time.frameCount == 1;
        if (report)
            Debug.Log("gui matrix after NaN: " + F(GUI.matrix));
        Matrix4x4 infinite = Matrix4x4.identity;
        infinite.m03 = float.PositiveInfinity;
        GUI.matrix = infinite;
        if (report)
            Debug.Log("gui matrix after Infinity: " + F(GUI.matrix));
        if (GUI.Button(new Rect(100, 200, 120, 80), ""))
            Debug.Log("gui click in frame " + Time.frameCount);
    }
}
