using System;
using System.Collections.Generic;
using System.Text;
using ZelvoEngine;

// Scripts whose fields the native field-serialization tests write and read. Describe() prints every
// serialized field, so two behaviours hold the same values exactly when their descriptions are equal.
public enum FieldMood
{
    Calm,
    Angry = 5,
}

public enum FieldTiny : byte
{
    Small,
    Large,
}

public static class FieldText
{
    public static string Ref(ZelvoEngine.Object target)
    {
        return ReferenceEquals(target, null) ? "null" : target.GetInstanceID().ToString();
    }

    public static string Join<T>(T[] values)
    {
        if (values == null)
            return "null";
        StringBuilder text = new StringBuilder("[");
        for (int i = 0; i < values.Length; i++)
        {
            if (i > 0)
                text.Append(",");
            object value = values[i];
            if (value is ZelvoEngine.Object || (value == null && typeof(ZelvoEngine.Object).IsAssignableFrom(typeof(T))))
                text.Append(Ref(value as ZelvoEngine.Object));
            else if (value is FieldInner)
                text.Append(((FieldInner)value).Describe());
            else
                text.Append(value == null ? "null" : value.ToString());
        }
        return text.Append("]").ToString();
    }
}

[Serializable]
public class FieldInner
{
    public int number = 1;
    public string text = "inner";
    public FieldInner same; // the class itself: never serialized
    public GameObject target;
    public int[] values;

    public string Describe()
    {
        return "{" + number + "," + text + "," + (same == null) + "," + FieldText.Ref(target) + "," +
               FieldText.Join(values) + "}";
    }
}

public class FieldBase : MonoBehaviour
{
    public int baseNumber = 1;
    private int basePrivate = 2;

    public int BasePrivate
    {
        get { return basePrivate; }
    }
}

public class AllFields : FieldBase
{
    public bool flag;
    public byte small = 3;
    public int count = 4;
    public float speed = 0.5f;
    public double precise = 0.25;
    public string title = "title";
    public FieldMood mood;
    public int[] numbers;
    public float[] ratios;
    public byte[] bytes;
    public bool[] flags;
    public string[] names;
    public FieldMood[] moods;
    public GameObject target;
    public AllFields peer;
    public GameObject[] targets;
    public FieldInner inner;
    public FieldInner[] inners;

    // Never serialized.
    public long big = 1;
    public List<int> list;
    public char letter = 'a';
    public double[] doubles;
    public FieldTiny tiny;
    public readonly int fixedValue = 1;
    [NonSerialized] public int transient = 1;
    public static int shared = 1;
    public const int Constant = 1;
    protected int guarded = 1;
    internal int inside = 1;
    private int hidden = 1;

    int[] rememberedNumbers;
    FieldInner[] rememberedInners;
    FieldInner rememberedFirstInner;

    public void Fill(GameObject other)
    {
        baseNumber = 11;
        flag = true;
        small = 200;
        count = -123456;
        speed = 3.75f;
        precise = 1e100;
        title = "héllo wörld";
        mood = FieldMood.Angry;
        numbers = new int[] { 1, -2, 3 };
        ratios = new float[] { 0.5f, -1.25f };
        bytes = new byte[] { 1, 2, 3, 4, 5 };
        flags = new bool[] { true, false, true };
        names = new string[] { "a", "", "ccc" };
        moods = new FieldMood[] { FieldMood.Angry, FieldMood.Calm };
        target = other;
        peer = this;
        targets = new GameObject[] { other, null };
        inner = new FieldInner();
        inner.number = 77;
        inner.text = "deep";
        inner.target = other;
        inner.values = new int[] { 9, 8 };
        inners = new FieldInner[] { new FieldInner(), new FieldInner() };
        inners[0].number = 5;
        inners[0].values = new int[0];
        inners[1].values = new int[] { 4 };
        big = 2;
        letter = 'z';
        tiny = FieldTiny.Large;
        transient = 2;
        guarded = 2;
        inside = 2;
        hidden = 2;
    }

    public string Describe()
    {
        return baseNumber + "|" + flag + "|" + small + "|" + count + "|" + speed.ToString("R") + "|" +
               precise.ToString("R") + "|" + title + "|" + mood + "|" + FieldText.Join(numbers) + "|" +
               FieldText.Join(ratios) + "|" + FieldText.Join(bytes) + "|" + FieldText.Join(flags) + "|" +
               FieldText.Join(names) + "|" + FieldText.Join(moods) + "|" + FieldText.Ref(target) + "|" +
               FieldText.Ref(peer) + "|" + FieldText.Join(targets) + "|" +
               (inner == null ? "null" : inner.Describe()) + "|" + FieldText.Join(inners) + "|" + big + "|" +
               letter + "|" + tiny + "|" + transient + "|" + guarded + "|" + inside + "|" + hidden + "|" +
               BasePrivate;
    }

    public void Remember()
    {
        rememberedNumbers = numbers;
        rememberedInners = inners;
        rememberedFirstInner = inners != null && inners.Length > 0 ? inners[0] : null;
    }

    public string Kept()
    {
        return ReferenceEquals(rememberedNumbers, numbers) + "," + ReferenceEquals(rememberedInners, inners) + "," +
               (inners != null && inners.Length > 0 && ReferenceEquals(rememberedFirstInner, inners[0]));
    }

    public void SetNumbers(int count)
    {
        numbers = new int[count];
        for (int i = 0; i < count; i++)
            numbers[i] = 100 + i;
    }

    public void SetInners(int count)
    {
        inners = new FieldInner[count];
        for (int i = 0; i < count; i++)
        {
            inners[i] = new FieldInner();
            inners[i].number = 200 + i;
        }
    }

    public void SetNulls()
    {
        numbers = null;
        names = new string[] { null, "b" };
    }

    public string Nulls()
    {
        return (numbers == null ? "null" : numbers.Length.ToString()) + "," + (names[0] == null ? "null" : "'" + names[0] + "'");
    }

    public void ClearNested()
    {
        inner = null;
        inners = new FieldInner[] { null, null };
    }

    public string NestedState()
    {
        return (inner != null) + "," + (inners[0] != null) + "," + (inners[1] != null);
    }
}

[SerializePrivateVariables]
public class PrivateFields : FieldBase
{
    private int secret = 1;
    protected int guarded = 2;
    internal int inside = 3;
    public int open = 4;
    public PrivateInner nested;

    public int Sum()
    {
        return secret + guarded + inside + open + nested.Sum();
    }
}

[Serializable]
public class PrivateInner
{
    private int notWithoutAttribute = 1;
    public int shown = 2;

    public int Sum()
    {
        return notWithoutAttribute + shown;
    }
}

// Fields whose stream form the tests check byte by byte.
public class StreamProbe : MonoBehaviour
{
    public bool on = true;
    public bool[] flags = new bool[] { true, false, true, true, false };
    public string label = "abcde";
    public GameObject target;
    public int[] numbers = new int[] { 7 };
}

// Classes that contain each other.
[Serializable]
public class CycleA
{
    public int a = 1;
    public CycleB b;
}

[Serializable]
public class CycleB
{
    public int b = 2;
    public CycleA a;
}

public class CycleHolder : MonoBehaviour
{
    public CycleA root;
    public int after = 3;

    public int Depth()
    {
        int depth = 0;
        object current = root;
        while (current != null)
        {
            depth++;
            current = current is CycleA ? (object)((CycleA)current).b : ((CycleB)current).a;
        }
        return depth;
    }
}

[Serializable]
public class ThrowingInner
{
    public int value = 1;

    public ThrowingInner()
    {
        value = 2;
        throw new InvalidOperationException("inner constructor fails");
    }
}

public class ThrowingHolder : MonoBehaviour
{
    public ThrowingInner inner;

    public int InnerValue()
    {
        return inner == null ? -1 : inner.value;
    }
}

public class CurveHolder : MonoBehaviour
{
    public AnimationCurve curve;
    public int after = 5;
}

// Loaded from a level: logs the field values its Awake and Start see.
public class LevelProbe : MonoBehaviour
{
    public int number;
    public string label;
    public GameObject other;
    public LevelProbe partner;
    public int[] values;

    void Awake()
    {
        TestLog.Add("Awake " + label + " " + number);
    }

    void Start()
    {
        TestLog.Add("Start " + label + " other=" + (other != null) + " partner=" +
                    (partner == null ? "null" : partner.label) + " values=" + FieldText.Join(values));
    }
}

// Every value record, alone and in arrays. Describe prints each float and integer they hold.
public class ValueFields : MonoBehaviour
{
    public Vector2 v2;
    public Vector3 v3;
    public Vector4 v4;
    public Rect rect;
    public Quaternion rotation;
    public Matrix4x4 matrix;
    public Color color;
    public LayerMask mask;
    public Vector2[] v2s;
    public Vector3[] v3s;
    public Vector4[] v4s;
    public Rect[] rects;
    public Quaternion[] rotations;
    public Matrix4x4[] matrices;
    public Color[] colors;
    public LayerMask[] masks;

    public void Fill()
    {
        float next = 1.5f;
        foreach (System.Reflection.FieldInfo field in GetType().GetFields())
        {
            if (field.FieldType.IsArray)
            {
                Array array = Array.CreateInstance(field.FieldType.GetElementType(), 2);
                for (int i = 0; i < 2; i++)
                    array.SetValue(Filled(field.FieldType.GetElementType(), ref next), i);
                field.SetValue(this, array);
            }
            else
            {
                field.SetValue(this, Filled(field.FieldType, ref next));
            }
        }
    }

    static object Filled(Type type, ref float next)
    {
        object value = Activator.CreateInstance(type);
        foreach (System.Reflection.FieldInfo member in type.GetFields(System.Reflection.BindingFlags.Instance |
                                                                      System.Reflection.BindingFlags.Public |
                                                                      System.Reflection.BindingFlags.NonPublic))
        {
            if (member.FieldType == typeof(float))
                member.SetValue(value, next);
            else if (member.FieldType == typeof(int))
                member.SetValue(value, (int)(next * 2));
            next += 1.0f;
        }
        return value;
    }

    public string Describe()
    {
        StringBuilder text = new StringBuilder();
        foreach (System.Reflection.FieldInfo field in GetType().GetFields())
        {
            object value = field.GetValue(this);
            text.Append(field.Name).Append("=");
            if (value is Array)
            {
                foreach (object element in (Array)value)
                    Append(text, element);
            }
            else
            {
                Append(text, value);
            }
            text.Append(";");
        }
        return text.ToString();
    }

    static void Append(StringBuilder text, object value)
    {
        foreach (System.Reflection.FieldInfo member in value.GetType().GetFields(
                     System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.Public |
                     System.Reflection.BindingFlags.NonPublic))
        {
            object part = member.GetValue(value);
            text.Append(part is float ? ((float)part).ToString("R") : part.ToString()).Append(",");
        }
    }

    public void SetMask(int bits)
    {
        mask.value = bits;
    }

    public int GetMask()
    {
        return mask.value;
    }
}
