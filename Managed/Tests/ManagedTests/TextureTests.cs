using System;
using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class TextureTests
    {
        static string RaisedMessage(Action action)
        {
            try
            {
                action();
            }
            catch (ZelvoException e)
            {
                return e.Message;
            }
            return null;
        }

        static Texture2D Checker(int size)
        {
            Texture2D texture = new Texture2D(size, size, TextureFormat.ARGB32, false);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    texture.SetPixel(x, y, ((x + y) & 1) == 0 ? Color.white : Color.black);
            texture.Apply();
            return texture;
        }

        public static void TestCreationShapesAndRefusals()
        {
            Texture2D texture = new Texture2D(8, 4);
            Check.Equal(8, texture.width, "width");
            Check.Equal(4, texture.height, "height");
            Check.Equal(TextureFormat.ARGB32, texture.format, "default format");
            Check.Equal(4, texture.mipmapCount, "levels of 8 x 4");
            Check.Equal(1, new Texture2D(8, 4, TextureFormat.RGB24, false).mipmapCount, "no mip maps");

            Check.Equal("Failed to create texture (can't create with compressed format).",
                        RaisedMessage(() => new Texture2D(4, 4, TextureFormat.PVRTC_RGB4, false)), "compressed");
            Check.Equal("Failed to create texture (can't create with compressed format).",
                        RaisedMessage(() => new Texture2D(4, 4, TextureFormat.DXT1, false)), "block compressed");
            Check.Equal("Failed to create texture because of invalid parameters.",
                        RaisedMessage(() => new Texture2D(-3, 4)), "negative width");
            Check.Equal("Failed to create texture because of invalid parameters.",
                        RaisedMessage(() => new Texture2D(4, 4, (TextureFormat)77, false)), "unknown format");
            Check.True(RaisedMessage(() => new Cubemap(4, TextureFormat.PVRTC_RGB4, false)) == null,
                       "a cubemap takes a compressed format");
            Check.Equal("Failed to create texture because of invalid parameters.",
                        RaisedMessage(() => new Cubemap(6, TextureFormat.ARGB32, false)), "cubemap of side 6");
            bool raised = false;
            try
            {
                texture.width = 16;
            }
            catch (Exception)
            {
                raised = true;
            }
            Check.True(raised, "setting the width raises");
            Check.Equal(8, texture.width, "width unchanged");
            Object.DestroyImmediate(texture);
        }

        public static void TestSamplingSettingsReadBack()
        {
            Texture2D texture = new Texture2D(4, 4);
            texture.filterMode = FilterMode.Point;
            texture.wrapMode = TextureWrapMode.Clamp;
            texture.anisoLevel = 3;
            texture.mipMapBias = -0.5f;
            Check.Equal(FilterMode.Point, texture.filterMode, "filterMode");
            Check.Equal(TextureWrapMode.Clamp, texture.wrapMode, "wrapMode");
            Check.Equal(3, texture.anisoLevel, "anisoLevel");
            Check.Equal(-0.5f, texture.mipMapBias, "mipMapBias");
            Object.DestroyImmediate(texture);
        }

        public static void TestPixelBlocksAndTheirSizes()
        {
            Texture2D texture = Checker(4);
            Check.Equal(Color.white, texture.GetPixel(2, 0), "GetPixel");
            Check.Equal(Color.black, texture.GetPixel(3, 0), "GetPixel odd");
            // No half-texel offset: (0.375, 0.375) of 4 x 4 lies halfway between texels 1 and 2 both ways.
            Check.Equal(new Color(0.5f, 0.5f, 0.5f, 1), texture.GetPixelBilinear(0.375f, 0.375f), "bilinear");
            Color[] block = texture.GetPixels(1, 1, 2, 3);
            Check.Equal(6, block.Length, "2 x 3 block");
            Check.Equal(Color.white, block[0], "block starts at (1, 1)");
            Check.Equal(16, texture.GetPixels().Length, "whole level");

            // Reaching past the edge: the zero block of the asked size.
            Color[] outside = texture.GetPixels(3, 3, 2, 2);
            Check.Equal(4, outside.Length, "out of bounds size");
            Check.Equal(new Color(0, 0, 0, 0), outside[0], "out of bounds colours");
            // Negative or overflowing sizes make no array at all.
            Check.Equal(0, texture.GetPixels(0, 0, -2, 3).Length, "negative width");
            Check.Equal(0, texture.GetPixels(0, 0, 3, -2).Length, "negative height");
            Check.Equal(0, texture.GetPixels(0, 0, 65536, 65536).Length, "overflowing product");
            Check.Equal(0, texture.GetPixels(0, 0, int.MaxValue, int.MaxValue).Length, "largest sides");

            Color red = new Color(1, 0, 0, 1);
            texture.SetPixels(0, 0, 2, 2, new Color[] { red, red, red, red });
            Check.Equal(red, texture.GetPixel(1, 1), "SetPixels block");
            texture.SetPixels(2, 2, 2, 2, new Color[3]); // too short: refused
            Check.Equal(Color.white, texture.GetPixel(2, 2), "short array refused");
            texture.SetPixels(2, 2, 2, 2, null);
            Check.Equal(Color.white, texture.GetPixel(2, 2), "null array refused");
            Object.DestroyImmediate(texture);
        }

        public static void TestEncodeThenLoadRoundTrips()
        {
            Texture2D source = Checker(4);
            byte[] png = source.EncodeToPNG();
            Check.True(png != null && png.Length > 8 && png[1] == (byte)'P', "PNG bytes");
            Texture2D loaded = new Texture2D(2, 2);
            Check.True(loaded.LoadImage(png), "LoadImage of PNG");
            Check.Equal(4, loaded.width, "loaded width");
            Check.Equal(Color.black, loaded.GetPixel(1, 0), "loaded pixel");
            Check.Equal(Color.white, loaded.GetPixel(1, 1), "loaded pixel");
            Object.DestroyImmediate(source);
            Object.DestroyImmediate(loaded);
        }

        public static void TestLoadImageOfBadBytesAnswersFalseAndKeepsThePlaceholder()
        {
            byte[][] cases = {
                null,
                new byte[0],
                new byte[] { 1, 2, 3, 4, 5 },
                new byte[] { 0x89, (byte)'P', (byte)'N', (byte)'G', 13, 10, 26, 10, 0, 0, 0, 13 }, // truncated
                new byte[] { 0xFF, 0xD8, 0xFF, 0xE0, 0, 16 }, // truncated JPEG
            };
            for (int i = 0; i < cases.Length; ++i)
            {
                Texture2D texture = new Texture2D(2, 2);
                Check.True(!texture.LoadImage(cases[i]), "case " + i + " answers false");
                Check.Equal(8, texture.width, "case " + i + " placeholder width");
                Check.Equal(8, texture.height, "case " + i + " placeholder height");
                Check.Equal(TextureFormat.RGB24, texture.format, "case " + i + " placeholder format");
                Object.DestroyImmediate(texture);
            }
        }

        public static void TestResizeAndPack()
        {
            Texture2D a = Checker(4), b = Checker(8);
            Texture2D atlas = new Texture2D(1, 1);
            Rect[] rects = atlas.PackTextures(new Texture2D[] { a, b, null }, 0, 64);
            Check.True(rects != null && rects.Length == 3, "one rectangle per input");
            Check.True(rects[1].width > rects[0].width, "the larger texture gets the larger rectangle");
            Check.True(a.Resize(2, 6), "Resize");
            Check.Equal(6, a.height, "resized height");
            Check.True(a.Resize(16, 16, TextureFormat.RGB24, true), "Resize with format");
            Check.Equal(TextureFormat.RGB24, a.format, "resized format");
            Object.DestroyImmediate(a);
            Object.DestroyImmediate(b);
            Object.DestroyImmediate(atlas);
        }

        public static void TestCubemapFaces()
        {
            Cubemap cube = new Cubemap(4, TextureFormat.ARGB32, false);
            Color green = new Color(0, 1, 0, 1);
            cube.SetPixel(CubemapFace.NegativeZ, 1, 2, green);
            cube.Apply(false);
            Check.Equal(green, cube.GetPixel(CubemapFace.NegativeZ, 1, 2), "face written");
            Check.True(!cube.GetPixel(CubemapFace.PositiveX, 1, 2).Equals(green), "other face untouched");
            Check.Equal(TextureFormat.ARGB32, cube.format, "format");
            Check.Equal(4, cube.width, "size");
            Object.DestroyImmediate(cube);
        }

        public static void TestRenderTextureDescription()
        {
            RenderTexture rt = new RenderTexture(64, 32, 24);
            Check.Equal(64, rt.width, "width");
            Check.Equal(32, rt.height, "height");
            int[,] depths = { { 8, 16 }, { 17, 24 }, { -5, 0 }, { 0, 0 }, { 16, 16 }, { 32, 24 } };
            for (int i = 0; i < depths.GetLength(0); ++i)
            {
                rt.depth = depths[i, 0];
                Check.Equal(depths[i, 1], rt.depth, "depth " + depths[i, 0]);
            }
            rt.isPowerOfTwo = true;
            rt.width = 64;
            Check.True(!rt.Create(), "this device makes no surfaces");
            Check.True(!rt.IsCreated(), "not created");
            Check.Equal(new Vector2(0, 0), rt.GetTexelOffset(), "no half-texel offset");
            rt.SetBorderColor(Color.white);
            rt.SetGlobalShaderProperty("_GrabTexture");
            RenderTexture.active = rt;
            RenderTexture.active = null;
            Check.True(RenderTexture.active == null, "screen is the target again");
            rt.Release();
            Object.DestroyImmediate(rt);
            Check.Equal(new Vector2(0, 0), rt.GetTexelOffset(), "no offset even when destroyed");
            try
            {
                rt.Create();
            }
            catch (NullReferenceException)
            {
                RenderTexture temp = RenderTexture.GetTemporary(16, 16, 16);
                Check.True(temp != null, "GetTemporary");
                Check.Equal(16, temp.depth, "temporary depth");
                RenderTexture.ReleaseTemporary(temp);
                RenderTexture.ReleaseTemporary(null);
                return;
            }
            throw new Exception("no NullReferenceException");
        }
    }
}
