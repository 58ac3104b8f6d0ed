using System;
using System.Reflection;
using ZelvoEngine;

namespace ZelvoTests
{
    public static class StackTraceTests
    {
        static MethodInfo Private(Type type, string name)
        {
            return type.GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public);
        }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        static void Throw()
        {
            throw new InvalidOperationException("boom");
        }

        public static void TestExceptionTextStartsWithTypeAndMessage()
        {
            try
            {
                Throw();
            }
            catch (Exception e)
            {
                string text = StackTraceUtility.ExtractStringFromException(e);
                Check.True(text.StartsWith("InvalidOperationException: boom\n"), "header of <" + text + ">");
                // The throwing frame is rewritten into the engine's form, with its source location.
                Check.True(text.Contains("ZelvoTests.StackTraceTests.Throw ()"), "frame of <" + text + ">");
                Check.True(text.Contains("(at "), "location of <" + text + ">");
            }
        }

        public static void TestExceptionWithoutMessageHasTypeNameOnly()
        {
            Exception e = new Exception(" ");
            string text = StackTraceUtility.ExtractStringFromException(e);
            Check.True(text.StartsWith("Exception\n"), "<" + text + ">");
        }

        public static void TestInnerExceptionIsReported()
        {
            Exception e = new Exception("outer", new ArgumentException("inner"));
            string text = StackTraceUtility.ExtractStringFromException(e);
            Check.True(text.StartsWith("ArgumentException: inner"), "<" + text + ">");
        }

        public static void TestStackTraceLinesHaveEngineShape()
        {
            string trace = StackTraceUtility.ExtractStackTrace();
            string first = trace.Split('\n')[0];
            Check.True(first.StartsWith("ZelvoTests.StackTraceTests:TestStackTraceLinesHaveEngineShape()"), first);
            Check.True(first.Contains("StackTraceTests.cs:"), first);
        }

        public static void TestSystemLinesCollapseToTheLastOfARun()
        {
            MethodInfo clean = Private(typeof(StackTraceUtility), "CleanLines");
            System.Collections.ArrayList lines = new System.Collections.ArrayList();
            lines.Add("Game:A()");
            lines.Add("System.X:B()");
            lines.Add("System.Y:C()");
            lines.Add("ZelvoEngine.Z:D()");
            lines.Add("Game:E()");
            lines.Add("System.W:F()");
            lines.Add("Game:G()");
            string text = (string)clean.Invoke(null, new object[] { lines });
            Check.Equal("Game:A()\nZelvoEngine.Z:D()\nGame:E()\nSystem.W:F()\nGame:G()\n", text, "cleaned lines");
        }

        public static void TestProjectFolderIsStrippedFromLocations()
        {
            MethodInfo set = Private(typeof(StackTraceUtility), "SetProjectFolder");
            MethodInfo reformat = Private(typeof(StackTraceUtility), "ReformatExceptionTrace");
            set.Invoke(null, new object[] { "/data/project" });
            try
            {
                string raw = "  at Game.Player.Jump (System.Int32 height) [0x0000c] in /data/project/Assets/Player.cs:42 \n";
                string text = (string)reformat.Invoke(null, new object[] { raw });
                Check.Equal("Game.Player.Jump (System.Int32 height) (at Assets/Player.cs:42)\n", text, "reformatted");
            }
            finally
            {
                set.Invoke(null, new object[] { "" });
            }
        }
    }

    public static class SetupCoroutineTests
    {
        class Target
        {
            public string got = "";
            void NoArgs() { got = "none"; }
            void OneArg(string value) { got = value; }
            static string StaticCall(string value) { return "static:" + value; }
        }

        static MethodInfo Find(string name)
        {
            Type type = typeof(ZelvoEngine.Object).Assembly.GetType("ZelvoEngine.SetupCoroutine");
            return type.GetMethod(name, BindingFlags.Static | BindingFlags.Public);
        }

        public static void TestInvokeMemberWithoutArgumentCallsParameterlessMethod()
        {
            Target target = new Target();
            Find("InvokeMember").Invoke(null, new object[] { target, "NoArgs", null });
            Check.Equal("none", target.got, "call without argument");
        }

        public static void TestInvokeMemberPassesOneArgument()
        {
            Target target = new Target();
            Find("InvokeMember").Invoke(null, new object[] { target, "OneArg", "x" });
            Check.Equal("x", target.got, "call with argument");
        }

        public static void TestInvokeStaticCallsStaticMethod()
        {
            object result = Find("InvokeStatic").Invoke(null, new object[] { typeof(Target), "StaticCall", "y" });
            Check.Equal("static:y", result, "static call");
        }
    }
}
