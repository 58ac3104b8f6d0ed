/*
 * Gathers the sheet tables into one list, paints a sheet's background and sprites onto a canvas,
 * and looks sprites up by name.
 */
#include "Tools/GameArt/Sheets.h"

namespace GameArt
{
std::vector<Sheet> AllSheets()
{
    std::vector<Sheet> sheets;
    for (auto* group : {&HudSheets, &MenuSheets, &TitleSheets, &WorldSheets})
        for (Sheet& sheet : group())
            sheets.push_back(std::move(sheet));
    return sheets;
}

Canvas DrawSheet(const Sheet& sheet)
{
    Canvas canvas(sheet.width, sheet.height);
    if (sheet.background)
        sheet.background(canvas);
    for (const Sprite& sprite : sheet.sprites)
    {
        if (!sprite.draw)
            continue;
        canvas.SetClip(sprite.box);
        sprite.draw(canvas, sprite.box);
    }
    canvas.ClearClip();
    return canvas;
}

const Sprite* FindSprite(const Sheet& sheet, const std::string& name)
{
    // The first of any duplicate names wins, and the returned pointer is good only while the
    // sheet's sprite vector stays unchanged.
    for (const Sprite& sprite : sheet.sprites)
        if (sprite.name == name)
            return &sprite;
    return nullptr;
}
} // namespace GameArt
