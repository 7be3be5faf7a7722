// The animated GIF of a run's frames, streamed through giflib into host/output_file's stream.
#include "picture/animation.h"

#include <cstring>
#include <vector>

#if PLOT3D_GIF
#include <gif_lib.h>
#endif

#include "host/output_file.h"
#include "picture/letterbox.h"
#include "shell/graphics.h"

namespace {
// A frame shows for a tenth of a second; the last one stays for three seconds.
constexpr int FrameDelay = 10, LastDelay = 300; // hundredths of a second
// giflib hands its output over in small blocks: they go to the file this many bytes at a time.
constexpr std::size_t WriteChunk = 64 << 10;

// The one GIF in the making, shared by the functions below. AnimationLook keeps each new frame in
// Held; when another follows, WriteHeld sends the earlier one to giflib, which calls AppendBytes,
// and the bytes gather in Pending until FlushPending hands them to Out. A trouble noted on the way
// stops that path, and the callers read it from here.
struct AnimationRecord {
#if PLOT3D_GIF
    GifFileType* File = nullptr;
#endif
    int Width = 0, Height = 0;
    AnimationBounds Bounds;
    AnimationTrouble Trouble = AnimationTrouble::None;
    std::string Why;
    std::vector<std::uint8_t> Held; // the frame not yet written: its delay is not known yet
    bool Holding = false;
    int LastPage = -1;
    std::uint32_t LastChanges = 0;
    Page Last{};
    long Frames = 0;
    std::string Path;
    OutputStream Out;
    std::vector<std::uint8_t> Pending; // bytes not yet handed to the file
    long long Written = 0;             // bytes of the GIF so far
};
AnimationRecord Animation;

#if PLOT3D_GIF
// Keeps the first trouble only. When the byte bound is passed, AppendBytes refuses the block, the
// giflib call in WriteHeld then fails too, and its general message must not replace the one about
// the bound.
void Trouble(AnimationTrouble kind, std::string why) {
    AnimationRecord& a = Animation;
    if (a.Trouble != AnimationTrouble::None) return;
    a.Trouble = kind;
    a.Why = std::move(why);
}

void WriteFailed(int error) {
    Trouble(AnimationTrouble::Write,
            "cannot write " + Animation.Path + ": " + std::strerror(error));
}

void FlushPending() {
    AnimationRecord& a = Animation;
    if (a.Pending.empty() || a.Trouble != AnimationTrouble::None) return;
    if (const int error = WriteOutputStream(a.Out, a.Pending); error != 0) WriteFailed(error);
    a.Pending.clear();
}

// giflib's write callback: returning less than `length` makes the giflib call under way fail. The
// block is counted before the check, so with a bound of 100 bytes and 90 written a block of 10
// still goes in, and one of 11 stops the GIF.
int AppendBytes(GifFileType*, const GifByteType* data, int length) {
    AnimationRecord& a = Animation;
    a.Written += length;
    if (a.Bounds.Bytes > 0 && a.Written > a.Bounds.Bytes)
        Trouble(AnimationTrouble::Bound,
                "the GIF would pass its bound of " + std::to_string(a.Bounds.Bytes) + " bytes");
    if (a.Trouble != AnimationTrouble::None) return 0;
    a.Pending.insert(a.Pending.end(), data, data + length);
    if (a.Pending.size() >= WriteChunk) FlushPending();
    return a.Trouble == AnimationTrouble::None ? length : 0;
}

// A GIF stores the delay ahead of the image it belongs to, so a frame can go out only when it is
// known whether another follows.
void WriteHeld(int delay) {
    AnimationRecord& a = Animation;
    if (!a.Holding || a.Trouble != AnimationTrouble::None) return;
    GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, delay, NO_TRANSPARENT_COLOR};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    bool ok = EGifPutExtension(a.File, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
              EGifPutImageDesc(a.File, 0, 0, a.Width, a.Height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < a.Height; ++y)
        ok = EGifPutLine(a.File, a.Held.data() + static_cast<std::size_t>(y) * a.Width, a.Width) ==
             GIF_OK;
    if (!ok) Trouble(AnimationTrouble::Write, "cannot make the GIF");
    a.Holding = false;
    ++a.Frames;
}

// Closing sends the end of the GIF through AppendBytes, so Out must still be open here, and
// Pending has to be flushed afterwards.
void CloseGif() {
    AnimationRecord& a = Animation;
    if (!a.File) return;
    int error = 0;
    if (EGifCloseFile(a.File, &error) != GIF_OK)
        Trouble(AnimationTrouble::Write, "cannot make the GIF");
    a.File = nullptr;
}
#endif
} // namespace

#if PLOT3D_GIF
bool StartAnimation(const char* path, int width, std::string& why, AnimationBounds bounds) {
    AnimationRecord& a = Animation;
    // An earlier GIF is closed first: overwriting the record would lose its giflib handle.
    AbandonAnimation();
    a = AnimationRecord{};
    a.Width = width;
    a.Height = width * 3 / 4;
    a.Bounds = bounds;
    a.Path = path;
    if (const int error = OpenOutputStream(a.Out, a.Path); error != 0) {
        why = "cannot write " + a.Path + ": " + std::strerror(error);
        return false;
    }
    int error = 0;
    a.File = EGifOpen(nullptr, AppendBytes, &error);
    if (!a.File) {
        AbandonOutputStream(a.Out);
        why = "cannot make the GIF";
        return false;
    }
    // The delay and loop extensions belong to GIF89a, and the version goes out with the screen
    // descriptor, so it is set before that.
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
    // The header is far smaller than WriteChunk; flushing it now lets a write error fail the
    // start.
    FlushPending();
    if (!ok || a.Trouble != AnimationTrouble::None) {
        why = a.Trouble != AnimationTrouble::None ? a.Why : "cannot make the GIF";
        AbandonAnimation();
        return false;
    }
    return true;
}

AnimationTrouble AnimationLook(std::string& why) {
    AnimationRecord& a = Animation;
    // With no GIF open and no trouble this answers None; after a trouble each call gives the same
    // reason again.
    if (!a.File || a.Trouble != AnimationTrouble::None) {
        why = a.Why;
        return a.Trouble;
    }
    const int page = Graphics.VisualPage;
    const std::uint32_t changes = Graphics.Changes[static_cast<std::size_t>(page)];
    // An unchanged page number and change count spare comparing whole pages.
    if (page == a.LastPage && changes == a.LastChanges) return AnimationTrouble::None;
    a.LastPage = page;
    a.LastChanges = changes;
    const Page& shown = Graphics.Pages[static_cast<std::size_t>(page)];
    // A page that looks as the last frame did, or a blank one (a page cleared for the next
    // frame), is no new frame.
    if (shown == a.Last) return AnimationTrouble::None;
    bool blank = true;
    for (const std::uint8_t c : shown)
        if (c != 0) {
            blank = false;
            break;
        }
    // Last is left alone here, so a page cleared and then redrawn to the same picture is still
    // found equal to the last frame.
    if (blank) return AnimationTrouble::None;
    // The held frame counts as well: with a bound of 3, two written and one held, a further frame
    // stops the GIF.
    if (a.Bounds.Frames > 0 && a.Frames + (a.Holding ? 1 : 0) >= a.Bounds.Frames)
        Trouble(AnimationTrouble::Bound,
                "the GIF would pass its bound of " + std::to_string(a.Bounds.Frames) + " frames");
    a.Last = shown;
    // The earlier frame must go out before the loop below overwrites Held.
    WriteHeld(FrameDelay);
    FlushPending();
    if (a.Trouble != AnimationTrouble::None) {
        why = a.Why;
        return a.Trouble;
    }
    // The 4:3 picture's pixel is the page pixel under its centre, as in PictureOfPage.
    for (int y = 0; y < a.Height; ++y) {
        // In a 640 x 480 GIF, rows 0 and 1 show page row 0, and rows 2 to 4 show page row 1.
        const std::uint8_t* row =
            &shown[static_cast<std::size_t>(PagePixelUnder(y, a.Height, ScreenHeight)) *
                   ScreenWidth];
        std::uint8_t* out = a.Held.data() + static_cast<std::size_t>(y) * a.Width;
        for (int x = 0; x < a.Width; ++x)
            out[x] = row[PagePixelUnder(x, a.Width, ScreenWidth)] & 15;
    }
    a.Holding = true;
    return AnimationTrouble::None;
}

bool FinishAnimation(std::string& why) {
    AnimationRecord& a = Animation;
    if (!a.File) {
        why = a.Why.empty() ? "cannot make the GIF" : a.Why;
        AbandonAnimation();
        return false;
    }
    std::string ignored;
    // Takes in what was drawn since the last poll. A trouble met here stays in the record and is
    // checked below, so the reason can be ignored.
    AnimationLook(ignored);
    WriteHeld(LastDelay);
    CloseGif();
    FlushPending();
    if (a.Trouble != AnimationTrouble::None) {
        why = a.Why;
        AbandonAnimation();
        return false;
    }
    if (const int error = FinishOutputStream(a.Out); error != 0) {
        why = "cannot write " + a.Path + ": " + std::strerror(error);
        return false;
    }
    return true;
}

void AbandonAnimation() {
    AnimationRecord& a = Animation;
    // Closing can still push bytes through AppendBytes into Out, so the stream is given up only
    // after it. Why and Frames are not reset: they can be read until the next start.
    CloseGif();
    AbandonOutputStream(a.Out);
    a.Pending.clear();
}
#else
bool StartAnimation(const char*, int, std::string& why, AnimationBounds) {
    why = "this build writes no GIF (it was built without giflib)";
    return false;
}
AnimationTrouble AnimationLook(std::string&) {
    return AnimationTrouble::None;
}
bool FinishAnimation(std::string& why) {
    why = "this build writes no GIF";
    return false;
}
void AbandonAnimation() {}
#endif

// A held frame is not counted until WriteHeld has taken it.
long AnimationFrames() {
    return Animation.Frames;
}
