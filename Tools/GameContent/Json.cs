using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Text;

namespace GameContent
{
    // A JSON object that keeps its keys in the order they were added, so the documents read like the
    // hand-written ones and diff cleanly from one run to the next.
    public sealed class JObject : IEnumerable<KeyValuePair<string, object>>
    {
        readonly List<KeyValuePair<string, object>> m_Entries = new List<KeyValuePair<string, object>>();

        public void Add(string key, object value)
        {
            for (int i = 0; i < m_Entries.Count; i++)
            {
                if (m_Entries[i].Key == key)
                {
                    m_Entries[i] = new KeyValuePair<string, object>(key, value);
                    return;
                }
            }
            m_Entries.Add(new KeyValuePair<string, object>(key, value));
        }

        public object this[string key]
        {
            get
            {
                foreach (KeyValuePair<string, object> entry in m_Entries)
                    if (entry.Key == key)
                        return entry.Value;
                return null;
            }
            set { Add(key, value); }
        }

        public bool Has(string key)
        {
            foreach (KeyValuePair<string, object> entry in m_Entries)
                if (entry.Key == key)
                    return true;
            return false;
        }

        public IEnumerator<KeyValuePair<string, object>> GetEnumerator()
        {
            return m_Entries.GetEnumerator();
        }

        IEnumerator IEnumerable.GetEnumerator()
        {
            return m_Entries.GetEnumerator();
        }
    }

    public static class Json
    {
        // One object of a document per line, as Data/Demo writes them; nested values stay on that line.
        public static string WriteDocument(IList<JObject> objects)
        {
            StringBuilder text = new StringBuilder("{\n  \"objects\": [\n");
            for (int i = 0; i < objects.Count; i++)
            {
                text.Append("    ");
                Write(text, objects[i]);
                text.Append(i + 1 < objects.Count ? ",\n" : "\n");
            }
            text.Append("  ]\n}\n");
            return text.ToString();
        }

        public static void Write(StringBuilder text, object value)
        {
            if (value == null)
                text.Append("null");
            else if (value is string)
                WriteString(text, (string)value);
            else if (value is bool)
                text.Append((bool)value ? "true" : "false");
            else if (value is float)
                text.Append(((float)value).ToString("R", CultureInfo.InvariantCulture));
            else if (value is double)
                text.Append(((double)value).ToString("R", CultureInfo.InvariantCulture));
            else if (value is int || value is long || value is uint)
                text.Append(Convert.ToString(value, CultureInfo.InvariantCulture));
            else if (value is JObject)
            {
                text.Append('{');
                bool first = true;
                foreach (KeyValuePair<string, object> entry in (JObject)value)
                {
                    if (!first)
                        text.Append(", ");
                    first = false;
                    WriteString(text, entry.Key);
                    text.Append(": ");
                    Write(text, entry.Value);
                }
                text.Append('}');
            }
            else if (value is IEnumerable)
            {
                text.Append('[');
                bool first = true;
                foreach (object element in (IEnumerable)value)
                {
                    if (!first)
                        text.Append(", ");
                    first = false;
                    Write(text, element);
                }
                text.Append(']');
            }
            else
                throw new ContentException("no JSON form for a value of type " + value.GetType().Name);
        }

        static void WriteString(StringBuilder text, string value)
        {
            text.Append('"');
            foreach (char c in value)
            {
                if (c == '"' || c == '\\')
                    text.Append('\\').Append(c);
                else if (c == '\n')
                    text.Append("\\n");
                else if (c < ' ')
                    text.Append("\\u").Append(((int)c).ToString("x4"));
                else
                    text.Append(c);
            }
            text.Append('"');
        }
    }

    // A fault of the content: the tool reports it and writes nothing.
    public sealed class ContentException : Exception
    {
        public ContentException(string message) : base(message)
        {
        }
    }
}
