using System.Collections.Generic;

namespace GameContent
{
    // "gamescripts": a script asset for every behaviour class of the game. They live in a file of their own,
    // never loaded as a scene, so a level load does not unload them: the game adds behaviours no level holds
    // (a crashing craft's wreck) and the script manager must still find their scripts then.
    public static class Scripts
    {
        public const string FileName = "gamescripts";

        public static Document Build(ScriptCatalog scripts, Dictionary<string, int> tags)
        {
            Document doc = new Document(FileName, scripts, tags, 1);
            List<string> names = new List<string>(scripts.BehaviourNames);
            names.Sort(System.StringComparer.Ordinal);
            foreach (string name in names)
                doc.Add("MonoScript", "Script " + name, new JObject {{"m_Name", name}, {"m_ClassName", name},
                                                                     {"m_AssemblyIdentifier", scripts.AssemblyOf(name)}});
            return doc;
        }
    }
}
