using System.Reflection;

// Runtime support of the game's scripts written in ZelvoScript; holds only what the scripts call.
[assembly: AssemblyTitle("ZelvoScript.Lang")]
[assembly: AssemblyVersion("0.1.0.0")]
