#include "Tools/GameArt/Sheets.h"
namespace GameArt
{
std::vector<Sheet> MenuSheets()
{
    return {};
}
} // namespace GameArt
