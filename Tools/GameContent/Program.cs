using System;
using System.Collections.Generic;
using System.IO;

namespace GameContent
{
    // ZelvoGameContent --assemblies DIR --engine ZelvoEngine.dll [--art DIR] --output DIR
    // Writes the data builder's documents of the game: gamescripts.json, mainData.json and level0.json.
    public static class Program
    {
        static bool s_Quiet;

        public static int Main(string[] args)
        {
            string assemblies = null, engine = null, art = null, output = null;
            for (int i = 0; i < args.Length; i++)
            {
                string value = i + 1 < args.Length ? args[i + 1] : null;
                switch (args[i])
                {
                case "--assemblies": assemblies = value; i++; break;
                case "--engine": engine = value; i++; break;
                case "--art": art = value; i++; break;
                case "--output": output = value; i++; break;
                case "--quiet": s_Quiet = true; break;
                default:
                    Console.Error.WriteLine("GameContent: unknown argument " + args[i]);
                    return 2;
                }
            }
            if (assemblies == null || engine == null || output == null)
            {
                Console.Error.WriteLine("usage: GameContent --assemblies DIR --engine ZelvoEngine.dll [--art DIR] --output DIR");
                return 2;
            }
            try
            {
                ScriptCatalog scripts = new ScriptCatalog(assemblies, engine);
                Dictionary<string, int> tags = Tags(scripts);
                Document assets = Scripts.Build(scripts, tags);
                Document main = MainData.Build(scripts, tags, art);
                Document level = Level0.Build(scripts, tags, art);
                Directory.CreateDirectory(output);
                Write(output, assets);
                Write(output, main);
                Write(output, level);
                return 0;
            }
            catch (ContentException e)
            {
                Console.Error.WriteLine("GameContent: " + e.Message);
                return 1;
            }
        }

        // The game's tags (its Tag literals) numbered as the tag manager numbers a project's tags; the
        // engine's own MainCamera keeps its built-in number.
        static Dictionary<string, int> Tags(ScriptCatalog scripts)
        {
            List<string> names = new List<string>();
            foreach (KeyValuePair<string, string> literal in scripts.LiteralsStartingWith("Tag"))
                if (!names.Contains(literal.Value))
                    names.Add(literal.Value);
            names.Sort(StringComparer.Ordinal);
            Dictionary<string, int> tags = new Dictionary<string, int>();
            for (int i = 0; i < names.Count; i++)
                tags[names[i]] = 20000 + i;
            tags["MainCamera"] = 5;
            return tags;
        }

        public static void ReportMissing(Assets assets)
        {
            if (!s_Quiet && assets.Missing.Count > 0)
                Console.Error.WriteLine("GameContent: no art for " + string.Join(", ", assets.Missing.ToArray()) +
                                        "; stand-ins drawn, sounds left out");
            assets.Missing.Clear();
        }

        static void Write(string folder, Document doc)
        {
            string path = Path.Combine(folder, doc.FileName + ".json");
            string text = Json.WriteDocument(doc.Objects);
            File.WriteAllText(path + ".tmp", text);
            if (File.Exists(path))
                File.Delete(path);
            File.Move(path + ".tmp", path);
        }
    }
}
