using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;

namespace GameContent
{
    // The game's behaviour classes, read by reflection from its two assemblies: the fields a level may give a
    // behaviour are the ones the engine serializes, so the documents are checked against the code they feed.
    public sealed class ScriptCatalog
    {
        public const string FirstPassAssembly = "Assembly - CSharp - first pass.dll";
        public const string GameAssembly = "Assembly - CSharp.dll";

        readonly Dictionary<string, Type> m_Behaviours = new Dictionary<string, Type>();
        readonly Dictionary<string, string> m_AssemblyOf = new Dictionary<string, string>();
        readonly Type m_EngineObject;
        readonly Type m_MonoBehaviour;
        public readonly Type Literals;

        public ScriptCatalog(string assemblyFolder, string engineAssembly)
        {
            Assembly engine = Assembly.LoadFrom(engineAssembly);
            m_EngineObject = engine.GetType("ZelvoEngine.Object", true);
            m_MonoBehaviour = engine.GetType("ZelvoEngine.MonoBehaviour", true);
            foreach (string file in new[] {FirstPassAssembly, GameAssembly})
            {
                Assembly assembly = Assembly.LoadFrom(Path.Combine(assemblyFolder, file));
                foreach (Type type in assembly.GetTypes())
                {
                    if (type.Namespace == null && !type.IsAbstract && m_MonoBehaviour.IsAssignableFrom(type))
                    {
                        m_Behaviours[type.Name] = type;
                        m_AssemblyOf[type.Name] = file;
                    }
                    if (type.Name == "Literals" && type.Namespace == null)
                        Literals = type;
                }
            }
            if (Literals == null)
                throw new ContentException("the game's assembly has no Literals class");
        }

        public IEnumerable<string> BehaviourNames
        {
            get { return m_Behaviours.Keys; }
        }

        public Type Behaviour(string className)
        {
            Type type;
            if (!m_Behaviours.TryGetValue(className, out type))
                throw new ContentException("the game has no behaviour class " + className);
            return type;
        }

        public string AssemblyOf(string className)
        {
            Behaviour(className);
            return m_AssemblyOf[className];
        }

        // The value of one of the game's literal constants (Literals.ObjectNamePlayer and the like).
        public string Literal(string name)
        {
            FieldInfo field = Literals.GetField(name, BindingFlags.Public | BindingFlags.Static);
            if (field == null || !field.IsLiteral)
                throw new ContentException("the game's Literals have no constant " + name);
            return (string)field.GetRawConstantValue();
        }

        public IEnumerable<KeyValuePair<string, string>> LiteralsStartingWith(string prefix)
        {
            foreach (FieldInfo field in Literals.GetFields(BindingFlags.Public | BindingFlags.Static))
                if (field.IsLiteral && field.FieldType == typeof(string) && field.Name.StartsWith(prefix))
                    yield return new KeyValuePair<string, string>(field.Name, (string)field.GetRawConstantValue());
        }

        // The fields the engine stores for a behaviour: public, per instance, not marked NonSerialized, of a
        // type it can store (numbers, texts, enums, engine objects, serializable records, arrays of them).
        public IEnumerable<FieldInfo> SerializedFields(Type type)
        {
            foreach (FieldInfo field in type.GetFields(BindingFlags.Public | BindingFlags.Instance))
            {
                if (field.IsNotSerialized || field.IsInitOnly || field.IsLiteral)
                    continue;
                if (IsStorable(field.FieldType))
                    yield return field;
            }
        }

        public FieldInfo SerializedField(Type type, string name)
        {
            foreach (FieldInfo field in SerializedFields(type))
                if (field.Name == name)
                    return field;
            return null;
        }

        bool IsStorable(Type type)
        {
            if (type.IsArray)
                return type.GetArrayRank() == 1 && !type.GetElementType().IsArray && IsStorable(type.GetElementType());
            if (type.IsPrimitive || type.IsEnum || type == typeof(string))
                return true;
            if (m_EngineObject.IsAssignableFrom(type))
                return true;
            if (type.IsGenericType)
                return false;
            return type.IsSerializable || (type.IsValueType && type.Namespace == "ZelvoEngine");
        }

        // The fields a class's constructors store (its field initialisers compile into them): read from their
        // IL, so that no engine object is made. The builder keeps these defaults for fields the level leaves
        // out; the others start null.
        public HashSet<string> InitialisedFields(Type type)
        {
            HashSet<string> stored = new HashSet<string>();
            const byte storeField = 0x7D;
            for (Type t = type; t != null && t != m_MonoBehaviour; t = t.BaseType)
                foreach (ConstructorInfo constructor in t.GetConstructors(BindingFlags.Instance | BindingFlags.Public |
                                                                          BindingFlags.NonPublic | BindingFlags.DeclaredOnly))
                {
                    MethodBody body = constructor.GetMethodBody();
                    byte[] code = body != null ? body.GetILAsByteArray() : new byte[0];
                    // An operand byte may look like the opcode: a token that names no field is skipped, and one
                    // that happens to name a field only keeps that field's default.
                    for (int i = 0; i + 4 < code.Length; i++)
                    {
                        if (code[i] != storeField)
                            continue;
                        int token = BitConverter.ToInt32(code, i + 1);
                        try
                        {
                            FieldInfo field = t.Module.ResolveField(token);
                            if (field != null)
                                stored.Add(field.Name);
                        }
                        catch (ArgumentException)
                        {
                        }
                    }
                }
            return stored;
        }

        public bool IsEngineObject(Type type)
        {
            return m_EngineObject.IsAssignableFrom(type);
        }
    }
}
