#include "Tools/GameArt/Sheets.h"
namespace GameArt
{
std::vector<Sheet> TitleSheets()
{
    return {};
}
} // namespace GameArt
