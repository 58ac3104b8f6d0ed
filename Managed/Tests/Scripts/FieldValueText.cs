using System;
using System.Globalization;
using System.Reflection;
using System.Text;
using ZelvoEngine;

// One field of a script object as text, so that native tests can compare values by a table: numbers in
// invariant round-trip form, strings quoted, engine objects as #instanceID, arrays as [a,b], value records as
// (members) and nested objects as {name=value,...}, members in declaration order.
public static class FieldValueText
{
    const BindingFlags kMembers = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;

    public static string Of(MonoBehaviour owner, string name)
    {
        for (Type type = owner.GetType(); type != null; type = type.BaseType)
        {
            FieldInfo field = type.GetField(name, kMembers | BindingFlags.DeclaredOnly);
            if (field != null)
                return Text(field.GetValue(owner), 0);
        }
        return "no field " + name;
    }

    static string Text(object value, int depth)
    {
        if (value is ZelvoEngine.Object)
            return "#" + ((ZelvoEngine.Object)value).GetInstanceID();
        if (value == null)
            return "null";
        if (value is string)
            return "'" + value + "'";
        if (value is bool)
            return (bool)value ? "true" : "false";
        if (value is float)
            return ((float)value).ToString("R", CultureInfo.InvariantCulture);
        if (value is double)
            return ((double)value).ToString("R", CultureInfo.InvariantCulture);
        if (value is Enum || value.GetType().IsPrimitive)
            return Convert.ToString(value, CultureInfo.InvariantCulture);
        if (depth > 4)
            return "...";
        StringBuilder text = new StringBuilder();
        if (value is Array)
        {
            text.Append("[");
            Array array = (Array)value;
            for (int i = 0; i < array.Length; i++)
                text.Append(i > 0 ? "," : "").Append(Text(array.GetValue(i), depth + 1));
            return text.Append("]").ToString();
        }
        bool record = value.GetType().IsValueType;
        text.Append(record ? "(" : "{");
        bool first = true;
        foreach (FieldInfo member in value.GetType().GetFields(kMembers))
        {
            text.Append(first ? "" : ",");
            if (!record)
                text.Append(member.Name).Append("=");
            text.Append(Text(member.GetValue(value), depth + 1));
            first = false;
        }
        return text.Append(record ? ")" : "}").ToString();
    }
}
