#include "Tools/GameArt/Sounds.h"
namespace GameArt
{
std::vector<Sound> AllSounds()
{
    return {};
}
} // namespace GameArt
