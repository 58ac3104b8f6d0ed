using ZelvoEngine;

// A row of three buttons and a grid of two by two with the built-in skin; the input script taps the third
// of the row and the last cell of the grid. Each new choice is logged.
public class ChoiceProbe : MonoBehaviour
{
    static readonly string[] kRow = {"One", "Two", "Three"};
    static readonly string[] kGrid = {"A", "B", "C", "D"};
    int row;
    int cell;

    void OnGUI()
    {
        int newRow = GUI.ButtonRow(new Rect(20, 20, 270, 40), row, kRow);
        if (newRow != row)
            Debug.Log("row " + row + " -> " + newRow + " in frame " + Time.frameCount);
        row = newRow;
        int newCell = GUI.ButtonGrid(new Rect(20, 100, 200, 80), cell, kGrid, 2);
        if (newCell != cell)
            Debug.Log("grid " + cell + " -> " + newCell + " in frame " + Time.frameCount);
        cell = newCell;
    }
}
