#ifndef VEXTA_PLATFORM_STRINGS_JOINED_H
#define VEXTA_PLATFORM_STRINGS_JOINED_H

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vexta {

// The parts one after another, in a string sized once. GCC 12 at -O3 misreads "text" + a
// temporary string (an insert at the front) as an overlapping copy; appending in order it does not.
inline std::string joined(std::initializer_list<std::string_view> parts)
{
    size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string whole;
    whole.reserve(size);
    for (std::string_view part : parts) whole.append(part);
    return whole;
}

}  // namespace vexta

#endif
