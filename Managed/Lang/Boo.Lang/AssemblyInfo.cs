using System.Reflection;

// Runtime support of the game's scripts written in Boo; holds only what the scripts call.
[assembly: AssemblyTitle("Boo.Lang")]
[assembly: AssemblyVersion("0.1.0.0")]
