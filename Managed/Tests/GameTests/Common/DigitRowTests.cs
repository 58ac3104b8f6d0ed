using ZelvoEngine;
using static ZelvoTests.QuadKit;

namespace ZelvoTests
{
    public static class DigitRowTests
    {
        // The frames the row's places show, read back from their uv ("-" for frame -1, " " for frame 10).
        public static string Shown(DigitRow row)
        {
            string shown = "";
            foreach (GameObject digit in row.digits)
            {
                float left = MeshOf(digit).uv[3].x * row.textureSize;
                int frame = Mathf.RoundToInt((left - row.frameLeft) / row.frameWidth);
                shown += frame == -1 ? "-" : frame == 10 ? " " : frame.ToString();
            }
            return shown;
        }

        static DigitRow NewRow(GameObject template, int count, bool zeroPad, float spacing = 0)
        {
            DigitRow row = (DigitRow)new GameObject("QuadProbeRow").AddComponent(typeof(DigitRow));
            row.Setup(count, template, 512, 2, 300, 17, 30, 0.5f, spacing, zeroPad);
            return row;
        }

        public static void TestNumbersShowAsFrames()
        {
            GameObject template = QuadObject("QuadProbeDigitTemplate");
            var cases = new[] {
                new { places = 3, zeroPad = true, value = 7, shown = "007" },
                new { places = 3, zeroPad = false, value = 7, shown = "  7" },
                new { places = 3, zeroPad = false, value = -5, shown = " -5" },
                new { places = 3, zeroPad = true, value = 1234, shown = "000" },
                new { places = 3, zeroPad = false, value = -1, shown = "000" },
                new { places = 1, zeroPad = false, value = 0, shown = "0" },
                new { places = 4, zeroPad = false, value = 2019, shown = "2019" },
            };
            foreach (var c in cases)
            {
                DigitRow row = NewRow(template, c.places, c.zeroPad);
                Check.Equal("".PadLeft(c.places, '0'), Shown(row), "a new row shows zeros");
                row.SetNumber(c.value);
                Check.Equal(c.shown, Shown(row), c.value + " on " + c.places + " places, zero pad " + c.zeroPad);
                Check.Equal(-1, row.lastValue, "lastValue stays");
                Destroy(row.gameObject);
            }
            Destroy(template);
        }

        public static void TestDigitQuadsAndTheirSheetCells()
        {
            GameObject template = QuadObject("QuadProbeDigitTemplate");
            DigitRow row = (DigitRow)new GameObject("QuadProbeRow").AddComponent(typeof(DigitRow));
            row.Setup(3, template, 512, 2, 300, 9, 30, 0.5f, 3, true);
            for (int i = 0; i < 3; i++)
            {
                GameObject digit = row.digits[i];
                Check.Equal(Literals.ObjectNameDigit, digit.name, "name");
                Check.Equal(10, digit.layer, "layer");
                Check.True(digit.transform.parent == row.transform, "under the row");
                Near(new Vector3(12 * i, 0, 0.5f), digit.transform.localPosition, "place " + i);
                Check.Equal(0, MeshOf(digit).normals.Length, "no normals");
            }
            Destroy(row.gameObject);

            row = NewRow(template, 1, true);
            row.SetNumber(3);
            float top = 1 - 300f / 512, left = 53f / 512;
            Uv(new[] { new Vector2(left + 17f / 512, top - 30f / 512), new Vector2(left, top - 30f / 512),
                       new Vector2(left + 17f / 512, top), new Vector2(left, top) },
               MeshOf(row.digits[0]), "the cell of digit 3");
            Destroy(row.gameObject, template);
        }

        // The row shifts left by its share of the empty places, each time from its unshifted place.
        public static void TestRealignShiftsByTheEmptyPlaces()
        {
            GameObject template = QuadObject("QuadProbeDigitTemplate");
            DigitRow row = NewRow(template, 5, false);
            row.transform.localPosition = new Vector3(0, 2, 3);
            row.realign = true;
            row.alignFactor = 0.5f;
            var steps = new[] { new { value = 42, x = -17f }, new { value = 42, x = -17f }, new { value = 12345, x = 8.5f } };
            foreach (var step in steps)
            {
                row.SetNumber(step.value);
                Near(new Vector3(step.x, 2, 3), row.transform.localPosition, "after " + step.value);
            }
            Destroy(row.gameObject, template);
        }

        public static void TestRowWithoutDigitsRefusesNumbers()
        {
            DigitRow row = (DigitRow)new GameObject("QuadProbeRow").AddComponent(typeof(DigitRow));
            bool refused = false;
            try
            {
                row.SetNumber(5);
            }
            catch (System.NullReferenceException)
            {
                refused = true;
            }
            Check.True(refused, "a row never set up has no places");
            Destroy(row.gameObject);
        }
    }
}
