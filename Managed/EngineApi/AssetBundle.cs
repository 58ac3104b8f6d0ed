using System;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // A set of assets that came with a download or a packed file, found by name and type.
    public sealed class AssetBundle : Object
    {
        public extern Object mainAsset
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Names are matched lower-cased.
        public Object Load(string name)
        {
            return INTERNAL_CALL_Load(this, name, typeof(Object));
        }

        public Object Load(string name, Type type)
        {
            return INTERNAL_CALL_Load(this, name, type);
        }

        public Object[] LoadAll()
        {
            return INTERNAL_CALL_LoadAll(this, typeof(Object));
        }

        public Object[] LoadAll(Type type)
        {
            return INTERNAL_CALL_LoadAll(this, type);
        }

        // Closes the bundle's files; with unloadAllLoadedObjects, destroys what was loaded from them too.
        public void Unload(bool unloadAllLoadedObjects)
        {
            INTERNAL_CALL_Unload(this, unloadAllLoadedObjects);
        }

        public void Preload()
        {
            INTERNAL_CALL_Preload(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_Load(AssetBundle self, string name, Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object[] INTERNAL_CALL_LoadAll(AssetBundle self, Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Unload(AssetBundle self, bool unloadAllLoadedObjects);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Preload(AssetBundle self);
    }
}
