/*
 * Lists the tool-bar bitmap and the icons as resource entries, each made of a kind, a number, the
 * address of the bytes and their size.
 */
#include "res/tables.h"

#include "res/resource.h"

#include <cstddef>

// The image files compiled in by res/CMakeLists.txt.
extern const unsigned char corvastin_toolbar_bmp[];
// The size comes as a symbol of its own because an array declared without a bound is an incomplete
// type, to which sizeof cannot be applied.
extern const std::size_t corvastin_toolbar_bmp_size;
extern const unsigned char corvastin_app_ico[];
extern const std::size_t corvastin_app_ico_size;
extern const unsigned char corvastin_app_icon_48_png[];
extern const std::size_t corvastin_app_icon_48_png_size;
extern const unsigned char corvastin_app_icon_32_png[];
extern const std::size_t corvastin_app_icon_32_png_size;
extern const unsigned char corvastin_app_icon_16_png[];
extern const std::size_t corvastin_app_icon_16_png_size;
extern const unsigned char corvastin_document_ico[];
extern const std::size_t corvastin_document_ico_size;

namespace res {

std::span<const fw::rc::Binary> Images()
{
    using fw::rc::BinaryKind;
    // The kind tells the bitmap and the icon group numbered IDR_MAINFRAME apart; the three icon
    // images share both kind and number and differ only in their data.
    static const fw::rc::Binary images[] = {
        {BinaryKind::Bitmap, IDR_MAINFRAME, corvastin_toolbar_bmp, corvastin_toolbar_bmp_size},
        {BinaryKind::IconGroup, IDR_MAINFRAME, corvastin_app_ico, corvastin_app_ico_size},
        {BinaryKind::IconImage, IDR_MAINFRAME, corvastin_app_icon_48_png, corvastin_app_icon_48_png_size},
        {BinaryKind::IconImage, IDR_MAINFRAME, corvastin_app_icon_32_png, corvastin_app_icon_32_png_size},
        {BinaryKind::IconImage, IDR_MAINFRAME, corvastin_app_icon_16_png, corvastin_app_icon_16_png_size},
        {BinaryKind::IconGroup, IDI_DOCUMENT, corvastin_document_ico, corvastin_document_ico_size},
    };
    return images;
}

} // namespace res
