using System;
using System.Collections;
using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace ZelvoEngine
{
    // Turns managed stacks and exceptions into the text the engine appends to its log lines:
    // "Namespace.Class:Method(Type, Type) (at file:line)", one frame per line.
    public class StackTraceUtility
    {
        static string projectFolder = "";

        const string LineBreak = "\n";

        static void SetProjectFolder(string folder)
        {
            projectFolder = folder;
            if (projectFolder.Length > 0)
                projectFolder += "/";
        }

        public static string ExtractStackTrace()
        {
            StackTrace trace = new StackTrace(1, true);
            return FormatStackTrace(trace);
        }

        public static string ExtractStringFromException(object exception)
        {
            Exception e = exception as Exception;
            if (e == null)
                return "";
            if (e.InnerException != null)
                e = e.InnerException;

            string stack = e.StackTrace ?? "";
            string message = e.Message ?? "";
            StringBuilder builder = new StringBuilder(stack.Length + message.Length + 100);
            builder.Append(e.GetType().Name);
            if (message.Trim().Length != 0)
            {
                builder.Append(": ");
                builder.Append(message);
            }
            if (message.IndexOf('\n') >= 0)
                builder.Append(LineBreak);
            builder.Append(LineBreak);

            string trace = "";
            for (Exception current = exception as Exception; current != null; current = current.InnerException)
            {
                string text = current.StackTrace ?? "";
                trace = trace.Length == 0 ? text : trace + text;
            }
            builder.Append(ReformatExceptionTrace(trace));
            builder.Append(FormatStackTrace(new StackTrace(1, true)));
            return builder.ToString();
        }

        static string FormatStackTrace(StackTrace stack)
        {
            ArrayList lines = new ArrayList();
            StringBuilder builder = new StringBuilder(255);
            for (int i = 0; i < stack.FrameCount; i++)
            {
                builder.Length = 0;
                StackFrame frame = stack.GetFrame(i);
                MethodBase method = frame.GetMethod();
                if (method == null)
                    continue;
                Type type = method.DeclaringType;
                if (type == null)
                    continue;
                if (!string.IsNullOrEmpty(type.Namespace))
                {
                    builder.Append(type.Namespace);
                    builder.Append(".");
                }
                builder.Append(type.Name);
                builder.Append(":");
                builder.Append(method.Name);
                builder.Append("(");
                ParameterInfo[] parameters = method.GetParameters();
                for (int p = 0; p < parameters.Length; p++)
                {
                    if (p != 0)
                        builder.Append(", ");
                    builder.Append(parameters[p].ParameterType.Name);
                }
                builder.Append(")");

                string file = frame.GetFileName();
                if (file != null)
                {
                    builder.Append(" (at ");
                    if (projectFolder.Length != 0 && file.StartsWith(projectFolder))
                        file = file.Substring(projectFolder.Length);
                    builder.Append(file);
                    builder.Append(":");
                    builder.Append(frame.GetFileLineNumber().ToString());
                    builder.Append(")");
                }
                lines.Add(builder.ToString());
            }
            return CleanLines(lines);
        }

        // Mono writes "  at Ns.Class.Method (Type name) [0x00012] in /path/file.cs:34 ".
        static string ReformatExceptionTrace(string raw)
        {
            string[] pieces = raw.Split('\n');
            ArrayList lines = new ArrayList();
            foreach (string piece in pieces)
            {
                if (piece.Length == 0 || piece[0] == '\n')
                    continue;
                string line = piece.Trim();
                // The engine calls per-frame methods through native-to-managed wrappers, into which the JIT may
                // inline a small script method: then the wrapper's frame is the only one that names it.
                if (line.StartsWith(NativeWrapperPrefix))
                {
                    line = NameOfWrappedMethod(line.Substring(NativeWrapperPrefix.Length));
                    if (lines.Count != 0 && ((string)lines[lines.Count - 1]).StartsWith(line))
                        continue;
                    lines.Add(line);
                    continue;
                }
                if (line.Length == 0 || line.StartsWith("at (wrapper ") || line.Contains("System.Reflection.MonoMethod")
                    || line.Contains("ZelvoEngine.SetupCoroutine") || line.Contains("System.RuntimeMethodHandle"))
                    continue;
                if (line.StartsWith("at "))
                    line = line.Substring(3);
                int open = line.IndexOf("[0x");
                if (open >= 0)
                {
                    int close = line.IndexOf("]", open);
                    if (close > open)
                        line = line.Remove(open, close - open + 1);
                }
                if (projectFolder.Length != 0)
                    line = line.Replace(projectFolder, "");
                int at = line.IndexOf(" in ");
                if (at >= 0)
                {
                    line = line.Remove(at, 4).Insert(at, " (at ");
                    line = line + ")";
                }
                lines.Add(line.Replace("  ", " "));
            }
            return CleanLines(lines);
        }

        const string NativeWrapperPrefix = "at (wrapper native-to-managed) ";

        // "Ns.Class.Method(Ns.Class,System.Exception&)" -> "Ns.Class.Method ()"
        static string NameOfWrappedMethod(string text)
        {
            int open = text.IndexOf('(');
            return (open >= 0 ? text.Substring(0, open) : text) + " ()";
        }

        static string CleanLines(ArrayList lines)
        {
            for (int i = 0; i < lines.Count; i++)
            {
                if (!IsSystemLine(lines[i]))
                    continue;
                int end = i;
                while (end + 1 < lines.Count && IsSystemLine(lines[end + 1]))
                    end++;
                lines.RemoveRange(i, end - i);
            }

            StringBuilder builder = new StringBuilder(lines.Count * 100);
            foreach (string line in lines)
            {
                builder.Append(line);
                builder.Append(LineBreak);
            }
            return builder.ToString();
        }

        static bool IsSystemLine(object line)
        {
            string text = (string)line;
            return text.StartsWith("ZelvoEditor.") || text.StartsWith("ZelvoEngine.") || text.StartsWith("System.")
                   || text.StartsWith("ZelvoScript.Lang.") || text.StartsWith("Boo.Lang.") || text.StartsWith("Mono.");
        }
    }
}
