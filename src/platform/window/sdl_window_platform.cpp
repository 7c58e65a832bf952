// The desktop window: frames of the screen in, scaled pixels on the desktop
// out, with a blinking cursor over them while the program reads a typed
// line; key presses and typed text in, key texts out; tones through the
// audio device.  A frame is shown when the program waits for a key, when it
// starts a tone, and every 16 ms while it draws for longer.  Everything SDL
// does for the program happens here, on the program's own thread.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/sdl_event_wait.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/sdl_layout.h"
#include "platform/window/sdl_screenshot.h"
#include "platform/window/sdl_tone_player.h"
#include "platform/window/window_platform.h"
#include "platform/window/x_errors.h"

namespace knifeedge {

namespace {

// How long a poll that follows an empty one waits for an event.  A key, an
// expose or a close wakes the wait at once; the bound only sets how often a
// program at rest wakes up by itself (each wake-up costs SDL a dozen system
// calls), and how soon a Ctrl+C from the terminal is seen.
constexpr int idle_wait_ms = 100;
constexpr const char* window_title = "knifeedge";
// While the program draws for longer than this, what it has drawn so far is
// shown every so often.
constexpr std::chrono::milliseconds drawing_frame_interval{16};

using Clock = std::chrono::steady_clock;

std::string sdl_reason() {
    std::string reason = SDL_GetError();
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    return reason.empty() ? "unknown reason" : reason;
}

class SdlWindowPlatform final : public WindowPlatform {
public:
    SdlWindowPlatform() = default;
    ~SdlWindowPlatform() override;

    bool open(std::string& error);

    void present(const Frame& frame) override;
    void still_drawing(const Frame& frame) override;
    std::string poll_key() override;
    void play_tone(float freq_hz, float duration_ticks) override;
    void type_first(ScriptItems keys) override;
    void show_problem(std::string_view few_words) override;

private:
    void pump_events(int wait_ms);
    void handle(const SDL_Event& event);
    SDL_Texture* make_texture();
    void upload(const Frame& frame);
    void repaint();
    void throw_if_closed() const;
    bool keys_waiting() const { return !keys_.empty() || script_next_ < script_keys_.size(); }
    void take_cursor(const Frame& frame);
    bool cursor_lit(Clock::time_point now) const;
    int wait_for_events_ms(Clock::time_point now) const;
    void open_tones() {
        if (tones_) return;
        tones_ = std::make_unique<SdlTonePlayer>();
        // Said in the title too, unless a problem of the program's stands there.
        if (tones_->silent() && !problem_shown_) show_problem("no sound");
    }

    bool video_up_ = false;
    SDL_Window* window_ = nullptr;
    std::optional<EventWait> wait_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<SdlTonePlayer> tones_;
    bool problem_shown_ = false;

    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(
        static_cast<std::size_t>(screen_area_width_px) * screen_area_height_px, 0xFF000000u);
    Frame last_frame_{};
    bool have_frame_ = false;
    std::uint64_t shown_generation_ = 0;
    bool uploaded_ = false;
    int shown_height_px_ = screen_area_height_px;
    std::uint32_t shown_colours_[16] = {};
    bool needs_repaint_ = true;
    // When the frame was last shown or the program last polled: the start of
    // the drawing that still_drawing measures.
    Clock::time_point shown_or_polled_at_ = Clock::now();

    // The cursor of the frame shown, drawn over it while the program reads a
    // line; it blinks from the moment it moved.
    std::optional<LineCursor> cursor_;
    Clock::time_point cursor_since_{};
    bool cursor_drawn_lit_ = false;

    ScriptItems script_keys_;              // from type_first
    std::size_t script_next_ = 0;          // the next of them to deliver
    std::deque<std::string> keys_;         // from the keyboard
    bool last_poll_empty_ = false;
    bool closed_ = false;
    bool fullscreen_ = false;
    int windowed_w_ = screen_area_width_px;
    int windowed_h_ = screen_area_height_px;
};

bool SdlWindowPlatform::open(std::string& error) {
    // A program that waits at its menu for a person is no reason to keep the
    // screen saver off.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Without a desktop to talk to, say so in one line before SDL probes its
    // drivers (the Wayland library prints its own complaint on the way).
    if (auto reason = no_display_reason()) {
        error = std::move(*reason);
        return false;
    }
    // Before SDL opens the display, so that SDL's own handler passes the
    // errors it does not expect on to this one, and puts it back at the end.
    name_x_errors_and_go_on();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = "cannot open a window: no display (" + sdl_reason() + ")";
        return false;
    }
    video_up_ = true;
    // SDL falls back to drivers that draw into memory; they are no display
    // for a person, unless asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        const char* display = std::getenv("DISPLAY");
        error = std::string("cannot open a window: no display (") +
                (display ? "DISPLAY " + std::string(display) + " does not answer" : std::string("DISPLAY is not set")) +
                ")";
        return false;
    }

    SDL_Rect desktop{0, 0, screen_area_width_px, screen_area_height_px + 48};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
    const int scale = window_scale_for_desktop(desktop.w, desktop.h);

    window_ = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               screen_area_width_px * scale, screen_area_height_px * scale, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        error = "cannot open a window (" + sdl_reason() + ")";
        return false;
    }
    SDL_SetWindowMinimumSize(window_, screen_area_width_px / 4, screen_area_height_px / 4);
    wait_.emplace(window_);

    // The frame is 640 x 480 attributes scaled by a whole factor, which the
    // software renderer blits in a few milliseconds.  It also starts without
    // an OpenGL driver: on a desktop without a GPU that driver alone delays
    // the first frame by about 90 ms.  The window's own surface stays
    // unaccelerated for the same reason.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        error = "cannot draw into the window (" + sdl_reason() + ")";
        return false;
    }
    texture_ = make_texture();
    if (texture_ == nullptr) {
        error = "cannot draw into the window (" + sdl_reason() + ")";
        return false;
    }

    SDL_StartTextInput();
    // The audio device is opened once the first frame is on the screen
    // (open_tones): finding out that there is none can take 100 ms.
    repaint();
    return true;
}

// The framebuffer's copy on the renderer's side, scaled without smoothing.
SDL_Texture* SdlWindowPlatform::make_texture() {
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             screen_area_width_px, screen_area_height_px);
    if (texture != nullptr) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

void SdlWindowPlatform::show_problem(std::string_view few_words) {
    problem_shown_ = !few_words.empty();
    const std::string title =
        few_words.empty() ? std::string(window_title) : std::string(window_title) + " \u2014 " + std::string(few_words);
    if (window_ == nullptr) return;
    // SDL hands X the title through the C library's multibyte conversion,
    // which takes the text for UTF-8 only in a UTF-8 locale; the program
    // itself runs in the "C" locale.  Only the character type is switched,
    // and only for this call.
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    const std::string kept = before != nullptr ? before : "C";
    const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    SDL_SetWindowTitle(window_, title.c_str());
    if (utf8) std::setlocale(LC_CTYPE, kept.c_str());
}

SdlWindowPlatform::~SdlWindowPlatform() {
    tones_.reset();
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (video_up_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

void SdlWindowPlatform::present(const Frame& frame) {
    if (frame.attrs == nullptr || frame.palette == nullptr) return;
    last_frame_ = frame;
    have_frame_ = true;
    // While typed keys wait, the program is about to draw again: show the
    // frame once they are used up.
    if (!keys_waiting()) {
        if (!uploaded_ || frame.generation != shown_generation_) {
            upload(frame);
            needs_repaint_ = true;
        }
        take_cursor(frame);
    }
    if (needs_repaint_) repaint();
}

void SdlWindowPlatform::still_drawing(const Frame& frame) {
    if (frame.attrs == nullptr || frame.palette == nullptr || keys_waiting()) return;
    const Clock::time_point now = Clock::now();
    if (now - shown_or_polled_at_ < drawing_frame_interval) return;
    last_frame_ = frame;
    have_frame_ = true;
    upload(frame);
    take_cursor(frame);
    repaint();
}

void SdlWindowPlatform::take_cursor(const Frame& frame) {
    const std::optional<LineCursor> cursor = line_cursor(frame);
    if (cursor == cursor_) return;
    cursor_ = cursor;
    cursor_since_ = Clock::now();
    needs_repaint_ = true;
}

bool SdlWindowPlatform::cursor_lit(Clock::time_point now) const {
    if (!cursor_) return false;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - cursor_since_).count();
    return (ms / line_cursor_half_period_ms) % 2 == 0;
}

// How long an idle poll may wait for events: until the cursor blinks next.
int SdlWindowPlatform::wait_for_events_ms(Clock::time_point now) const {
    if (!cursor_) return idle_wait_ms;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - cursor_since_).count();
    const int to_flip = line_cursor_half_period_ms - static_cast<int>(ms % line_cursor_half_period_ms);
    return std::clamp(to_flip, 1, idle_wait_ms);
}

void SdlWindowPlatform::upload(const Frame& frame) {
    if (texture_ == nullptr) return;
    const int width = std::clamp(frame.width_px, 0, screen_area_width_px);
    const int height = std::clamp(frame.height_px, 0, screen_area_height_px);
    std::uint32_t colours[16];
    for (int a = 0; a < 16; ++a) {
        const Rgb6 c = (*frame.palette)[static_cast<std::size_t>(a)];
        colours[a] = 0xFF000000u | (std::uint32_t{level_to_8bit(c.r)} << 16) |
                     (std::uint32_t{level_to_8bit(c.g)} << 8) | std::uint32_t{level_to_8bit(c.b)};
    }
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = frame.attrs + static_cast<std::ptrdiff_t>(y) * frame.width_px;
        std::uint32_t* dst = pixels_.data() + static_cast<std::ptrdiff_t>(y) * screen_area_width_px;
        for (int x = 0; x < width; ++x) dst[x] = colours[src[x] & 0x0F];
    }
    std::copy(std::begin(colours), std::end(colours), std::begin(shown_colours_));
    shown_or_polled_at_ = Clock::now();
    SDL_UpdateTexture(texture_, nullptr, pixels_.data(), screen_area_width_px * 4);
    shown_generation_ = frame.generation;
    shown_height_px_ = height;
    uploaded_ = true;
}

void SdlWindowPlatform::repaint() {
    needs_repaint_ = false;
    int out_w = 0;
    int out_h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (uploaded_ && texture_ != nullptr) {
        const ScreenRect area = fit_screen_area(out_w, out_h);
        const ScreenRect place = place_frame(area, shown_height_px_);
        const SDL_Rect src{0, 0, screen_area_width_px, shown_height_px_};
        const SDL_Rect dst{place.x, place.y, place.w, place.h};
        SDL_RenderCopy(renderer_, texture_, &src, &dst);
        // The cursor over the frame, scaled as the frame is.
        cursor_drawn_lit_ = cursor_lit(Clock::now());
        if (cursor_drawn_lit_ && place.w > 0 && shown_height_px_ > 0) {
            const LineCursor& c = *cursor_;
            const int x0 = place.x + c.x_px * place.w / screen_area_width_px;
            const int x1 = place.x + (c.x_px + c.width_px) * place.w / screen_area_width_px;
            const int y0 = place.y + c.y_px * place.h / shown_height_px_;
            const int y1 = place.y + (c.y_px + c.height_px) * place.h / shown_height_px_;
            const std::uint32_t rgb = shown_colours_[c.attr & 0x0F];
            SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                                   static_cast<Uint8>(rgb), 255);
            const SDL_Rect bar{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
            SDL_RenderFillRect(renderer_, &bar);
        }
    }
    SDL_RenderPresent(renderer_);
}

void SdlWindowPlatform::throw_if_closed() const {
    if (closed_) throw SessionEnded{0};
}

void SdlWindowPlatform::pump_events(int wait_ms) {
    SDL_Event event;
    if (wait_ms > 0) {
        // Each wake-up costs; a wait that timed out has nothing to collect.
        if (wait_->next(event, wait_ms) == 0) return;
        handle(event);
    }
    while (SDL_PollEvent(&event) == 1) handle(event);
}

void SdlWindowPlatform::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closed_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    needs_repaint_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
            needs_repaint_ = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            // The texture is gone with the device: a new one, filled from the
            // next frame.
            if (texture_ != nullptr) SDL_DestroyTexture(texture_);
            texture_ = make_texture();
            uploaded_ = false;
            needs_repaint_ = true;
            break;
        case SDL_KEYDOWN: {
            const KeyDown key = key_for_keydown(event.key.keysym);
            switch (key.command) {
                case KeyCommand::key:
                    keys_.push_back(key.text);
                    break;
                case KeyCommand::screenshot:
                    if (have_frame_ && !event.key.repeat) save_screenshot(last_frame_);
                    break;
                case KeyCommand::toggle_fullscreen:
                    if (event.key.repeat) break;
                    fullscreen_ = !fullscreen_;
                    if (fullscreen_) {
                        SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
                        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
                    } else {
                        // Back to the size it had, also where no window
                        // manager restores it.
                        SDL_SetWindowFullscreen(window_, 0);
                        SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
                    }
                    needs_repaint_ = true;
                    break;
                case KeyCommand::none:
                    break;
            }
            break;
        }
        case SDL_TEXTINPUT:
            for (auto& key : keys_from_text_input(event.text.text)) keys_.push_back(std::move(key));
            break;
        default:
            break;
    }
}

std::string SdlWindowPlatform::poll_key() {
    throw_if_closed();
    const bool waiting = last_poll_empty_;
    // Keys of a key file go first, each when the program waits for a key (the
    // poll before found nothing) or at once when it was typed ahead, as in a
    // run without a window; what the keyboard types meanwhile waits behind
    // them.
    if (script_next_ < script_keys_.size()) {
        pump_events(0);
        throw_if_closed();
        if (needs_repaint_) repaint();
        if (!waiting && !script_keys_.is_ahead(script_next_)) {
            last_poll_empty_ = true;
            return {};
        }
        last_poll_empty_ = false;
        return script_keys_[script_next_++].key;
    }
    pump_events(waiting && keys_.empty() ? wait_for_events_ms(Clock::now()) : 0);
    throw_if_closed();
    shown_or_polled_at_ = Clock::now();
    if (cursor_ && cursor_lit(shown_or_polled_at_) != cursor_drawn_lit_) needs_repaint_ = true;
    if (needs_repaint_) repaint();
    // The program waits and the frame is shown: time to open the audio.
    if (waiting) open_tones();
    if (keys_.empty()) {
        last_poll_empty_ = true;
        return {};
    }
    last_poll_empty_ = false;
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

void SdlWindowPlatform::play_tone(float freq_hz, float duration_ticks) {
    throw_if_closed();
    // The screen the tone belongs to is shown before it sounds, also while
    // typed keys wait.
    if (have_frame_ && (!uploaded_ || last_frame_.generation != shown_generation_)) {
        upload(last_frame_);
        take_cursor(last_frame_);
        repaint();
    }
    open_tones();
    tones_->play_tone(freq_hz, duration_ticks, [this] {
        pump_events(0);
        throw_if_closed();
        if (needs_repaint_) repaint();
    });
}

void SdlWindowPlatform::type_first(ScriptItems keys) {
    // These keys first, then those of an earlier call still waiting.
    ScriptItems waiting;
    waiting.reserve(keys.size() + script_keys_.size() - script_next_);
    for (const ScriptItem item : keys)
        if (item.kind == ScriptItem::Kind::key && !item.key.empty()) waiting.push_back(item);
    for (std::size_t i = script_next_; i < script_keys_.size(); ++i) waiting.push_back(script_keys_[i]);
    script_keys_ = std::move(waiting);
    script_next_ = 0;
}

}  // namespace

std::unique_ptr<WindowPlatform> open_window_platform(std::string& error) {
    auto platform = std::make_unique<SdlWindowPlatform>();
    if (!platform->open(error)) return nullptr;
    return platform;
}

}  // namespace knifeedge
