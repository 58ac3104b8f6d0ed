using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;

namespace GameContent
{
    // One data-builder document being written: its objects in order, the names they are referred to by, and
    // the game objects with their components.
    public sealed class Document
    {
        public readonly string FileName;
        public readonly ScriptCatalog Scripts;
        public readonly List<JObject> Objects = new List<JObject>();
        readonly HashSet<string> m_Names = new HashSet<string>();
        readonly Dictionary<string, int> m_Tags;
        int m_NextLocalID;

        public Document(string fileName, ScriptCatalog scripts, Dictionary<string, int> tags, int firstLocalID)
        {
            FileName = fileName;
            Scripts = scripts;
            m_Tags = tags;
            m_NextLocalID = firstLocalID;
        }

        public JObject Add(string className, string name, JObject fields)
        {
            JObject made = new JObject();
            made.Add("class", className);
            if (name != null)
            {
                if (!m_Names.Add(name))
                    throw new ContentException(FileName + ": two objects are named \"" + name + "\"");
                made.Add("name", name);
            }
            made.Add("localID", m_NextLocalID++);
            if (fields != null)
                foreach (KeyValuePair<string, object> entry in fields)
                    made.Add(entry.Key, entry.Value);
            Objects.Add(made);
            return made;
        }

        // An object this document makes first, with a local ID of its own (the managers' fixed numbers).
        public JObject AddAt(int localID, string className, JObject fields)
        {
            JObject made = new JObject();
            made.Add("class", className);
            made.Add("localID", localID);
            if (fields != null)
                foreach (KeyValuePair<string, object> entry in fields)
                    made.Add(entry.Key, entry.Value);
            Objects.Add(made);
            return made;
        }

        public bool Has(string name)
        {
            return m_Names.Contains(name);
        }

        public int Tag(string literal)
        {
            int tag;
            if (!m_Tags.TryGetValue(literal, out tag))
                throw new ContentException("no tag \"" + literal + "\" in the tag manager");
            return tag;
        }

        public Entity Object(string name)
        {
            return new Entity(this, name, name);
        }

        // A game object whose document name differs from its scene name (templates of one scene name, say).
        public Entity Object(string key, string sceneName)
        {
            return new Entity(this, key, sceneName);
        }
    }

    // A game object of a document with its transform; components are added in order.
    public sealed class Entity
    {
        public readonly Document Doc;
        public readonly string Key;
        public readonly JObject GameObject;
        public readonly JObject Transform;
        readonly List<object> m_Components = new List<object>();
        readonly List<object> m_Children = new List<object>();
        readonly List<Entity> m_ChildEntities = new List<Entity>();
        bool m_Asleep;
        readonly HashSet<string> m_ComponentNames = new HashSet<string>();

        public Entity(Document doc, string key, string sceneName)
        {
            Doc = doc;
            Key = key;
            GameObject = doc.Add("GameObject", key, new JObject {{"m_Name", sceneName}});
            GameObject.Add("m_Component", m_Components);
            Transform = doc.Add("Transform", key + "/Transform", new JObject {{"m_GameObject", Refs.To(key)}});
            m_Components.Add(new object[] {4, Refs.To(key + "/Transform")});
        }

        public object Ref
        {
            get { return Refs.To(Key); }
        }

        public object TransformRef
        {
            get { return Refs.To(Key + "/Transform"); }
        }

        public Entity At(double x, double y, double z)
        {
            Transform["m_LocalPosition"] = Refs.V(x, y, z);
            return this;
        }

        public Entity Rotated(double x, double y, double z, double w)
        {
            Transform["m_LocalRotation"] = new JObject {{"x", x}, {"y", y}, {"z", z}, {"w", w}};
            return this;
        }

        // Turned by the given angle in degrees about the x axis (a camera looking down at 90).
        public Entity Pitched(double degrees)
        {
            double half = degrees * Math.PI / 360;
            return Rotated(Math.Round(Math.Sin(half), 7), 0, 0, Math.Round(Math.Cos(half), 7));
        }

        public Entity Yawed(double degrees)
        {
            double half = degrees * Math.PI / 360;
            return Rotated(0, Math.Round(Math.Sin(half), 7), 0, Math.Round(Math.Cos(half), 7));
        }

        public Entity Scaled(double x, double y, double z)
        {
            Transform["m_LocalScale"] = Refs.V(x, y, z);
            return this;
        }

        public Entity Layer(int layer)
        {
            GameObject["m_Layer"] = layer;
            return this;
        }

        public Entity Tagged(string literal)
        {
            GameObject["m_Tag"] = Doc.Tag(literal);
            return this;
        }

        // A template the game copies: stored asleep with everything under it, so loading the level wakes none of
        // its behaviours, renderers or colliders (every copy is activated by Instantiate), with the identity
        // rotation the copies start from.
        public Entity Template()
        {
            Sleep();
            Transform["m_LocalRotation"] = new JObject {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}};
            return this;
        }

        void Sleep()
        {
            m_Asleep = true;
            GameObject["m_IsActive"] = false;
            foreach (Entity child in m_ChildEntities)
                child.Sleep();
        }

        public Entity Inactive()
        {
            GameObject["m_IsActive"] = false;
            return this;
        }

        public Entity Child(Entity child)
        {
            child.Transform["m_Father"] = TransformRef;
            m_Children.Add(child.TransformRef);
            m_ChildEntities.Add(child);
            Transform["m_Children"] = m_Children;
            if (m_Asleep)
                child.Sleep();
            return this;
        }

        public object ComponentRef(string className)
        {
            return Refs.To(Key + "/" + className);
        }

        // An engine component by class ID and class name; its document name is "object/class".
        public JObject Component(int classID, string className, JObject fields)
        {
            return Component(classID, className, className, fields);
        }

        // A component of a class the object has more than one of, told apart by its label ("object/label").
        public JObject Component(int classID, string className, string label, JObject fields)
        {
            string name = Key + "/" + label;
            if (!m_ComponentNames.Add(label))
                throw new ContentException(Key + " has two components named " + label);
            JObject made = Doc.Add(className, name, new JObject {{"m_GameObject", Ref}});
            if (fields != null)
                foreach (KeyValuePair<string, object> entry in fields)
                    made.Add(entry.Key, entry.Value);
            m_Components.Add(new object[] {classID, Refs.To(name)});
            return made;
        }

        public Entity With(int classID, string className, JObject fields)
        {
            Component(classID, className, fields);
            return this;
        }

        // A behaviour of the game with the fields the level gives it, checked against its class: a field the
        // class does not serialize is an error, and every array the level leaves unset is written empty.
        public Entity Script(string className, JObject fields)
        {
            Type type = Doc.Scripts.Behaviour(className);
            JObject values = new JObject();
            values.Add("m_Enabled", true);
            values.Add("m_Script", Refs.In(Scripts.FileName, "Script " + className));
            if (fields != null)
                foreach (KeyValuePair<string, object> entry in fields)
                {
                    FieldInfo field = Doc.Scripts.SerializedField(type, entry.Key);
                    if (field == null)
                        throw new ContentException(Key + ": " + className + " has no serialized field " + entry.Key);
                    CheckKind(field, entry.Value);
                    values.Add(entry.Key, entry.Value);
                }
            // Arrays the class starts null are written empty, so the game never meets a null array; the ones
            // its initialisers size keep their size.
            HashSet<string> initialised = Doc.Scripts.InitialisedFields(type);
            foreach (FieldInfo field in Doc.Scripts.SerializedFields(type))
                if (field.FieldType.IsArray && !values.Has(field.Name) && !initialised.Contains(field.Name))
                    values.Add(field.Name, new object[0]);
            Component(114, "MonoBehaviour", className, values);
            return this;
        }

        void CheckKind(FieldInfo field, object value)
        {
            Type type = field.FieldType;
            bool isArray = value is IList && !(value is string);
            string where = Key + ": " + field.DeclaringType.Name + "." + field.Name;
            if (type.IsArray != isArray)
                throw new ContentException(where + " is " + (type.IsArray ? "" : "not ") + "an array");
            Type element = type.IsArray ? type.GetElementType() : type;
            IEnumerable values = isArray ? (IEnumerable)value : new[] {value};
            foreach (object one in values)
            {
                bool reference = one is JObject && (((JObject)one).Has("ref") || ((JObject)one).Has("localID"));
                if (Doc.Scripts.IsEngineObject(element) != (reference || one == null))
                    throw new ContentException(where + " takes " + (Doc.Scripts.IsEngineObject(element)
                                                                        ? "a reference" : "a value") + ", not " +
                                               (one == null ? "null" : one.GetType().Name));
                if (element == typeof(string) && !(one is string))
                    throw new ContentException(where + " takes a text");
                if ((element.IsPrimitive && element != typeof(bool)) && !(one is int || one is double || one is float))
                    throw new ContentException(where + " takes a number");
                if (element == typeof(bool) && !(one is bool))
                    throw new ContentException(where + " takes true or false");
            }
        }
    }

    public static class Refs
    {
        public static JObject To(string name)
        {
            return new JObject {{"ref", name}};
        }

        public static JObject In(string file, string name)
        {
            return new JObject {{"file", file}, {"ref", name}};
        }

        public static JObject Builtin(int localID)
        {
            return new JObject {{"file", "Library/zelvo default resources"}, {"localID", localID}};
        }

        public static object[] V(params double[] values)
        {
            object[] made = new object[values.Length];
            for (int i = 0; i < values.Length; i++)
                made[i] = values[i];
            return made;
        }

        public static JObject Vec(double x, double y, double z)
        {
            return new JObject {{"x", x}, {"y", y}, {"z", z}};
        }

        public static JObject Color(double r, double g, double b, double a)
        {
            return new JObject {{"r", r}, {"g", g}, {"b", b}, {"a", a}};
        }

        public static object[] List(params object[] items)
        {
            return items;
        }
    }
}
