/*
 * Turns UTF-8 into code page 932 and back through one shared conversion helper, then compares the
 * result with the input byte for byte. The failing step decides the message: no form at all, or a
 * different text coming back.
 */
#include "tests/res/cp932.h"

#include <iconv.h>

#include <string>

namespace {

// Converts `text` from one encoding to another with the C library's iconv;
// false when some character has no representation.
bool Convert(const char* from, const char* to, const std::string& text, std::string& out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    std::string in = text;
    // There is a single iconv call, so the room must suffice up front: the nine bytes of "レディ" get
    // 40, 34 stay unused, and 6 are kept.
    out.assign(text.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == std::size_t(-1) || inLeft != 0)
        return false;
    out.resize(out.size() - outLeft);
    return true;
}

} // namespace

::testing::AssertionResult RoundTripsThroughCp932(const char* utf8)
{
    std::string cp932;
    std::string back;
    if (!Convert("UTF-8", "CP932", utf8, cp932))
        return ::testing::AssertionFailure() << '"' << utf8 << "\" has no code page 932 form";
    if (!Convert("CP932", "UTF-8", cp932, back) || back != utf8)
        return ::testing::AssertionFailure() << '"' << utf8 << "\" comes back as \"" << back << '"';
    return ::testing::AssertionSuccess();
}

