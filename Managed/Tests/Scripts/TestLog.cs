using System.Collections.Generic;

// What the script behaviours of the native tests did, in order; the tests take it as one string.
public static class TestLog
{
    static List<string> entries = new List<string>();

    public static void Add(string entry)
    {
        entries.Add(entry);
    }

    public static string Take()
    {
        string joined = string.Join(",", entries.ToArray());
        entries.Clear();
        return joined;
    }
}
