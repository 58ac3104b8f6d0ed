#include "Tools/GameArt/Sheets.h"
namespace GameArt
{
std::vector<Sheet> WorldSheets()
{
    return {};
}
} // namespace GameArt
