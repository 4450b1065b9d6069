/*
 * Builds the sort key of a message number and turns records into bytes and back. Encode writes the
 * fields one behind the other in the machine's own byte order, texts with their length in front.
 * Decode reads them in the same order, so a change to one needs the same change in the other.
 */
#include "engine/diff_record.h"

#include <cstring>

namespace velmar::diff {

NumberKey KeyOf(std::string_view field)
{
    NumberKey key;
    // 18 digits always fit in 64 bits, so the sum can't overflow. Leading zeros don't count:
    // "0007" and "7" get the same key.
    key.text = field.empty() || field.size() > 18 ||
               field.find_first_not_of("0123456789") != std::string_view::npos;
    if (key.text)
        key.field = field;
    else
        for (char c : field)
            key.value = key.value * 10 + (c - '0');
    return key;
}

namespace {

template <typename T>
void Put(std::string& out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

void PutText(std::string& out, const std::string& text)
{
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

template <typename T>
T Get(const char*& p)
{
    T value;
    // Copied, not cast: the fields lie without padding, so p may be unaligned for T.
    std::memcpy(&value, p, sizeof(T));
    p += sizeof(T);
    return value;
}

std::string GetText(const char*& p)
{
    const auto size = Get<std::uint32_t>(p);
    std::string text(p, size);
    p += size;
    return text;
}

}  // namespace

void Encode(const Record& r, std::string& out)
{
    out.clear();
    // Holds the place of the total length, which is known only at the end and includes these 4
    // bytes.
    Put<std::uint32_t>(out, 0);
    Put(out, r.language);
    Put<std::uint8_t>(out, r.key.text ? 1 : 0);
    Put(out, r.key.value);
    PutText(out, r.key.field);
    Put(out, r.list);
    Put(out, r.seq);
    Put(out, r.line);
    PutText(out, r.number);
    PutText(out, r.text);
    const auto size = static_cast<std::uint32_t>(out.size());
    std::memcpy(out.data(), &size, sizeof size);
}

void Decode(const char* p, Record& r)
{
    // Steps over the length; `p` must point at a complete record.
    p += sizeof(std::uint32_t);
    r.language = Get<std::uint32_t>(p);
    r.key.text = Get<std::uint8_t>(p) != 0;
    r.key.value = Get<std::int64_t>(p);
    r.key.field = GetText(p);
    r.list = Get<std::uint8_t>(p);
    r.seq = Get<std::int64_t>(p);
    r.line = Get<std::int64_t>(p);
    r.number = GetText(p);
    r.text = GetText(p);
}

}  // namespace velmar::diff
