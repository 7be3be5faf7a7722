// The run as an animated GIF (giflib): each page on show a frame, written whole at the end.
#include "picture/animation.h"

#include <cstdio>
#include <vector>

#if PLOT3D_GIF
#include <cstring>
#include <gif_lib.h>
#endif

#include "host/output_file.h"
#include "picture/letterbox.h"
#include "shell/graphics.h"

namespace {
// A frame shows for a tenth of a second; the last one stays for three seconds.
constexpr int FrameDelay = 10, LastDelay = 300; // hundredths of a second

struct AnimationRecord {
#if PLOT3D_GIF
    GifFileType* File = nullptr;
#endif
    int Width = 0, Height = 0;
    bool Failed = false;
    std::vector<std::uint8_t> Held; // the frame not yet written: its delay is not known yet
    bool Holding = false;
    int LastPage = -1;
    std::uint32_t LastChanges = 0;
    Page Last{};
    long Frames = 0;
    std::string Path;
    std::vector<std::uint8_t> Bytes; // the GIF so far: written to its path once whole
};
AnimationRecord Animation;

#if PLOT3D_GIF
int AppendBytes(GifFileType* file, const GifByteType* data, int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(file->UserData);
    bytes->insert(bytes->end(), data, data + length);
    return length;
}

void WriteHeld(int delay) {
    AnimationRecord& a = Animation;
    if (!a.Holding || a.Failed) return;
    GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, delay, NO_TRANSPARENT_COLOR};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    bool ok = EGifPutExtension(a.File, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
              EGifPutImageDesc(a.File, 0, 0, a.Width, a.Height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < a.Height; ++y)
        ok = EGifPutLine(a.File, a.Held.data() + static_cast<std::size_t>(y) * a.Width, a.Width) ==
             GIF_OK;
    a.Failed = !ok;
    a.Holding = false;
    ++a.Frames;
}
#endif
} // namespace

#if PLOT3D_GIF
bool StartAnimation(const char* path, int width, std::string& why) {
    AnimationRecord& a = Animation;
    a = AnimationRecord{};
    a.Width = width;
    a.Height = width * 3 / 4;
    a.Path = path;
    int error = 0;
    a.File = EGifOpen(&a.Bytes, AppendBytes, &error);
    if (!a.File) {
        why = std::string("cannot write ") + path;
        return false;
    }
    EGifSetGifVersion(a.File, true);
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t c = EgaPalette[static_cast<std::size_t>(i)];
        colours[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                      static_cast<GifByteType>(c)};
    }
    ColorMapObject* map = GifMakeMapObject(16, colours);
    bool ok = map && EGifPutScreenDesc(a.File, a.Width, a.Height, 4, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    // Played again and again.
    static const GifByteType loop[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(a.File, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(a.File, 11, "NETSCAPE2.0") == GIF_OK &&
         EGifPutExtensionBlock(a.File, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(a.File) == GIF_OK;
    a.Held.resize(static_cast<std::size_t>(a.Width) * a.Height);
    if (!ok) {
        EGifCloseFile(a.File, &error);
        a.File = nullptr;
        why = std::string("cannot write ") + path;
        return false;
    }
    return true;
}

void AnimationLook() {
    AnimationRecord& a = Animation;
    if (!a.File || a.Failed) return;
    const int page = Graphics.VisualPage;
    const std::uint32_t changes = Graphics.Changes[static_cast<std::size_t>(page)];
    if (page == a.LastPage && changes == a.LastChanges) return;
    a.LastPage = page;
    a.LastChanges = changes;
    const Page& shown = Graphics.Pages[static_cast<std::size_t>(page)];
    // A page that looks as the last frame did, or a blank one (a page cleared for the next
    // frame), is no new frame.
    if (shown == a.Last) return;
    bool blank = true;
    for (const std::uint8_t c : shown)
        if (c != 0) {
            blank = false;
            break;
        }
    if (blank) return;
    a.Last = shown;
    WriteHeld(FrameDelay);
    // The 4:3 picture's pixel is the page pixel under its centre, as in PictureOfPage.
    for (int y = 0; y < a.Height; ++y) {
        const std::uint8_t* row =
            &shown[static_cast<std::size_t>(PagePixelUnder(y, a.Height, ScreenHeight)) *
                   ScreenWidth];
        std::uint8_t* out = a.Held.data() + static_cast<std::size_t>(y) * a.Width;
        for (int x = 0; x < a.Width; ++x)
            out[x] = row[PagePixelUnder(x, a.Width, ScreenWidth)] & 15;
    }
    a.Holding = true;
}

bool FinishAnimation(std::string& why) {
    AnimationRecord& a = Animation;
    if (!a.File) return false;
    AnimationLook();
    WriteHeld(LastDelay);
    int error = 0;
    const bool closed = EGifCloseFile(a.File, &error) == GIF_OK;
    a.File = nullptr;
    if (a.Failed || !closed) {
        why = "cannot make the GIF";
        return false;
    }
    if (const int written = WriteOutputFile(a.Path, a.Bytes); written != 0) {
        why = "cannot write " + a.Path + ": " + std::strerror(written);
        return false;
    }
    return true;
}
#else
bool StartAnimation(const char*, int, std::string& why) {
    why = "this build writes no GIF (it was built without giflib)";
    return false;
}
void AnimationLook() {}
bool FinishAnimation(std::string& why) {
    why = "this build writes no GIF";
    return false;
}
#endif

long AnimationFrames() {
    return Animation.Frames;
}
