using System.Reflection;

[assembly: AssemblyTitle("ZelvoEngine")]
[assembly: AssemblyVersion("0.1.0.0")]
