/*
 * Answers the program's INT 10h calls, including the VESA ones, by setting the card's registers,
 * mode and bank. The mode list built by ModeList feeds both the ROM image the program can read and
 * the lookups through find(). A mode set checks the number, calls leaving_mode_ while the old mode
 * is intact, sets registers, mode and timing, and ends in finish_mode_set, which moves the window,
 * clears memory and calls mode_set_. The constructor hooks the handlers into the PC and the
 * destructor takes them out again.
 */
#include "platform/video_bios.h"

#include <algorithm>
#include <cstring>

namespace vistrel::platform {

namespace {

constexpr uint16_t VBE_OK = 0x004F, VBE_FAILED = 0x014F;
constexpr char OEM_STRING[] = "Vistrel VGA";

// The numbers VESA fixed for the common 256-colour modes; other sizes get numbers of their own.
uint16_t StandardNumber(uint16_t w, uint16_t h) {
  struct Known {
    uint16_t w, h, number;
  };
  static constexpr Known known[] = {{640, 400, 0x100},
                                    {640, 480, 0x101},
                                    {800, 600, 0x103},
                                    {1024, 768, 0x105},
                                    {1280, 1024, 0x107}};
  for (const Known& k : known) {
    if (k.w == w && k.h == h) return k.number;
  }
  // Zero means no fixed number; ModeList then hands out one from 120h up.
  return 0;
}

// Stores the low byte first, one byte at a time, so the host's byte order and the alignment of the
// field do not matter: 0102h becomes 02h, 01h.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, uint16_t(v));
  Put16(p + 2, uint16_t(v >> 16));
}

constexpr uint16_t ATTR_GRAPHICS = 0x1F;  // supported, extended info, BIOS output, colour, graphics
constexpr uint16_t ATTR_TEXT = 0x0F;      // the same without the graphics bit

}  // namespace

std::vector<VesaMode> VideoBios::ModeList(const host::Options& options) {
  std::vector<VesaMode> modes;
  if (!options.vesa) return modes;
  auto direct = [](uint16_t number, uint16_t w, uint16_t h, uint8_t bpp) {
    // Whole bytes per pixel: at 15 bits (15 + 7) / 8 = 2, so a 640-pixel line takes 1280 bytes; at
    // 24 bits it takes 1920.
    return VesaMode{number, w, h, bpp, 6, ATTR_GRAPHICS, uint16_t(w * ((bpp + 7) / 8))};
  };
  // Direct-colour modes first, so that a 640x480 of the wrong depth is met before the right one.
  modes.push_back(direct(0x110, 640, 480, 15));
  modes.push_back(direct(0x111, 640, 480, 16));
  uint16_t next_free = 0x120;
  for (const host::VesaMode& m : options.vesa_modes) {
    uint16_t number = StandardNumber(m.width, m.height);
    // A size listed twice keeps the standard number for its first entry only, since find() returns
    // the first match and a second mode under that number could not be reached.
    bool taken = std::any_of(modes.begin(), modes.end(),
                             [&](const VesaMode& e) { return e.number == number; });
    if (number == 0 || taken) number = next_free++;
    modes.push_back(VesaMode{number, m.width, m.height, 8, 4, ATTR_GRAPHICS, m.width});
  }
  modes.push_back(direct(0x112, 640, 480, 24));
  // Memory model 0 marks this as a text mode; set_vesa_mode goes by that, not by the attributes.
  modes.push_back(VesaMode{0x108, 80, 60, 4, 0, ATTR_TEXT, 160});
  return modes;
}

// The size of the largest mode, rounded up to whole 64 KiB banks, and at least 4 MiB. An 800x600
// mode at 8 bits has 480,000 bytes and so counts as 8 banks, 524,288 bytes.
uint32_t VideoBios::MemoryNeeded(const std::vector<VesaMode>& modes) {
  uint32_t need = 4u << 20;
  for (const VesaMode& m : modes) {
    uint32_t bytes = uint32_t(m.bytes_per_line) * m.height;
    bytes = (bytes + 0xFFFF) & ~0xFFFFu;
    need = std::max(need, bytes);
  }
  return need;
}

// A granularity of zero in the options becomes 64 KiB. The handlers set here capture this object,
// and the mapped region points into rom_, so both must be withdrawn before it goes.
VideoBios::VideoBios(Pc& pc, VgaCard& card, const host::Options& options, host::Clock& clock,
                     std::vector<VesaMode> modes, std::function<void()> leaving_mode,
                     std::function<void()> mode_set)
    : pc_(pc),
      card_(card),
      clock_(clock),
      vesa_(options.vesa),
      granularity_kib_(options.granularity_kib ? options.granularity_kib : 64),
      modes_(std::move(modes)),
      leaving_mode_(std::move(leaving_mode)),
      mode_set_(std::move(mode_set)),
      rom_(std::make_unique<uint8_t[]>(ROM_SIZE)) {
  uint8_t* rom = rom_.get();
  rom[0] = 0x55;  // option ROM signature and size in 512-byte blocks
  rom[1] = 0xAA;
  rom[2] = uint8_t(ROM_SIZE / 512);
  rom[WINDOW_FUNCTION_OFFSET] = 0xCB;  // RETF: the entry point really is code
  std::memcpy(rom + OEM_STRING_OFFSET, OEM_STRING, sizeof OEM_STRING);
  uint8_t* list = rom + MODE_LIST_OFFSET;
  // One word is held back for the FFFFh that ends the list; modes beyond the room are left out of
  // the ROM list, though find() still knows them.
  const size_t room = (ROM_SIZE - MODE_LIST_OFFSET) / 2 - 1;
  size_t n = std::min(modes_.size(), room);
  for (size_t i = 0; i < n; ++i) Put16(list + 2 * i, modes_[i].number);
  Put16(list + 2 * n, 0xFFFF);

  pc_.map_region(uint32_t(ROM_SEGMENT) * 16, ROM_SIZE, rom, "video BIOS ROM");
  pc_.set_interrupt(
      0x10, [this](Regs& r) { int10(r); }, make_far(0xF000, 0xF065));
  pc_.set_far_entry(WINDOW_FUNCTION, [this](Regs& r) { window_function(r); });
}

VideoBios::~VideoBios() {
  // The region points into rom_, which is freed after this body has run.
  pc_.unmap_region(uint32_t(ROM_SEGMENT) * 16);
  // The PC outlives us: leave it a BIOS that does nothing rather than handlers into freed memory.
  pc_.set_interrupt(0x10, Pc::Handler{});
  pc_.set_far_entry(WINDOW_FUNCTION, [](Regs&) {});
}

const VesaMode* VideoBios::find(uint16_t number) const {
  for (const VesaMode& m : modes_) {
    if (m.number == number) return &m;
  }
  return nullptr;
}

// A buffer given directly in the registers goes before ES:DI. The result can be null, so callers
// test it before writing.
uint8_t* VideoBios::buffer_of(const Regs& r) const {
  return r.buffer ? r.buffer : pc_.pointer(r.es, r.di);
}

void VideoBios::int10(Regs& r) {
  switch (r.ah()) {
    case 0x00:
      // Bit 7 of AL asks to keep video memory: 93h sets mode 13h without clearing.
      set_vga_mode(r.al() & 0x7F, (r.al() & 0x80) == 0);
      return;
    case 0x0F: {
      const VideoModeInfo& m = card_.mode;
      r.set_al(uint8_t(m.number));
      // AH is the number of character columns; a graphics mode counts 8 pixels to a column, so 320
      // pixels give 40.
      r.set_ah(uint8_t(m.kind == VideoModeInfo::Kind::Text ? m.width : m.width / 8));
      r.set_bh(0);
      return;
    }
    case 0x4F:
      if (!vesa_) return;  // no VESA BIOS: the call comes back untouched
      switch (r.al()) {
        case 0x00:
          controller_info(r);
          return;
        case 0x01:
          mode_info(r);
          return;
        case 0x02: {
          // The low nine bits are the mode and the high ones are flags: 8101h means mode 101h with
          // memory kept.
          const uint16_t number = r.bx & 0x1FF;
          const bool clear = (r.bx & 0x8000) == 0;
          bool ok = false;
          if (r.bx & 0x4000) {
            ok = false;  // no linear frame buffer on this card
          } else if (number < 0x100) {
            set_vga_mode(uint8_t(number), clear);
            ok = true;
          } else {
            ok = set_vesa_mode(number, clear);
          }
          r.ax = ok ? VBE_OK : VBE_FAILED;
          return;
        }
        case 0x03:
          r.bx = card_.mode.number;
          r.ax = VBE_OK;
          return;
        case 0x05:
          window_control(r);
          return;
        default:
          r.ax = VBE_FAILED;
          return;
      }
    default:
      return;
  }
}

void VideoBios::controller_info(Regs& r) {
  uint8_t* b = buffer_of(r);
  if (!b) {
    r.ax = VBE_FAILED;
    return;
  }
  std::memset(b, 0, 256);
  std::memcpy(b, "VESA", 4);
  Put16(b + 4, 0x0102);
  // Far pointers into the ROM image, which stays mapped as long as this object lives, so the
  // program may follow them after the call.
  Put32(b + 6, make_far(ROM_SEGMENT, OEM_STRING_OFFSET));
  Put32(b + 10, 0);  // capabilities: fixed 6-bit DAC
  Put32(b + 14, make_far(ROM_SEGMENT, MODE_LIST_OFFSET));
  // Counted in 64 KiB blocks: 4 MiB is reported as 64.
  Put16(b + 18, uint16_t(card_.memory.linear_size() >> 16));
  r.ax = VBE_OK;
}

void VideoBios::mode_info(Regs& r) {
  // The flag bits are masked off as in the mode set call. An unknown mode or a missing buffer
  // fails before anything is written.
  const VesaMode* m = find(r.cx & 0x1FF);
  uint8_t* b = buffer_of(r);
  if (!m || !b) {
    r.ax = VBE_FAILED;
    return;
  }
  std::memset(b, 0, 256);
  Put16(b + 0, m->attributes);
  b[2] = 0x07;  // window A: exists, readable, writable
  b[3] = 0x00;  // no window B
  Put16(b + 4, uint16_t(granularity_kib_));
  Put16(b + 6, 64);
  Put16(b + 8, 0xA000);
  Put16(b + 10, 0x0000);
  // The program may far-call this address to move the bank instead of going through INT 10h; it
  // leads to window_function.
  Put32(b + 12, WINDOW_FUNCTION);
  Put16(b + 16, m->bytes_per_line);
  Put16(b + 18, m->width);
  Put16(b + 20, m->height);
  b[22] = 8;  // character cell
  b[23] = 16;
  b[24] = 1;  // planes
  b[25] = m->bits_per_pixel;
  b[26] = 1;  // banks
  b[27] = m->memory_model;
  b[28] = 0;  // bank size
  const uint32_t page = uint32_t(m->bytes_per_line) * m->height;
  // Pages beyond the first, held to what a byte can carry. With 4 MiB and 640x480 at 8 bits,
  // 4,194,304 / 307,200 gives 13 whole pages, so 12 is stored. The inner test keeps an empty mode
  // from dividing by zero.
  b[29] = uint8_t(std::min<uint32_t>(card_.memory.linear_size() / (page ? page : 1) - 1, 255));
  b[30] = 1;
  if (m->memory_model == 6) {
    struct Fields {
      uint8_t rs, rp, gs, gp, bs, bp;
    };
    // Size and lowest bit of red, green and blue. They must agree with how DirectColourRow takes a
    // pixel apart: at 16 bits green is 6 bits from bit 5, and at 24 bits red is the third byte in
    // memory.
    Fields f = m->bits_per_pixel == 15   ? Fields{5, 10, 5, 5, 5, 0}
               : m->bits_per_pixel == 16 ? Fields{5, 11, 6, 5, 5, 0}
                                         : Fields{8, 16, 8, 8, 8, 0};
    b[31] = f.rs;
    b[32] = f.rp;
    b[33] = f.gs;
    b[34] = f.gp;
    b[35] = f.bs;
    b[36] = f.bp;
  }
  r.ax = VBE_OK;
}

// BH 1 reads the bank and BH 0 sets it; BL must be 0, as there is only window A. DX counts in
// granularity units both ways, so a program gets back the number it set.
void VideoBios::window_control(Regs& r) {
  if (r.bh() == 0x01) {
    if (r.bl() != 0) {
      r.ax = VBE_FAILED;
      return;
    }
    r.dx = uint16_t(card_.bank_base / granularity_bytes());
    r.ax = VBE_OK;
    return;
  }
  if (r.bh() != 0x00 || r.bl() != 0) {
    r.ax = VBE_FAILED;
    return;
  }
  // With 64 KiB granularity, DX = 3 puts the base at 30000h. DX is not compared with the memory
  // size: VideoMemory fills what lies past the end with FFh.
  card_.bank_base = uint32_t(r.dx) * granularity_bytes();
  card_.update_view();
  r.ax = VBE_OK;
}

void VideoBios::window_function(Regs& r) {
  window_control(r);
}

void VideoBios::load_default_palette() {
  // The sixteen EGA colours and a grey ramp, as the BIOS loads them at a mode set.
  static constexpr uint8_t ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                         {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                         {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                         {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  static constexpr uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  // Only entries 0 to 31 are loaded below; the rest keep what reset() gives them.
  card_.dac.reset();
  for (int i = 0; i < 16; ++i) card_.dac.set_entry(i, ega[i][0], ega[i][1], ega[i][2]);
  for (int i = 0; i < 16; ++i) card_.dac.set_entry(16 + i, grey[i], grey[i], grey[i]);
}

// The common end of both mode sets. The mode, the registers and, for VESA, the bank must already
// be the new ones, because the window is loaded from them here.
void VideoBios::finish_mode_set(bool clear) {
  VgaCard& c = card_;
  c.crtc.set(VgaCrtc::START_HIGH, 0);
  c.crtc.set(VgaCrtc::START_LOW, 0);
  // Latched at once: pictures are drawn from the latched start, which would otherwise still be the
  // old mode's.
  c.crtc.latch_start();
  c.attr.reset_flip_flop();
  c.attr.set_shown(true);
  load_default_palette();
  // What the program left in the window belongs to the old mode: write it back under the old
  // mapping before the new one loads the window.
  c.update_view();
  // Clearing comes after the view change, so bytes written back from the old window are wiped as
  // well, and the clear reloads the window under the new mapping.
  if (clear) {
    if (c.mode.kind == VideoModeInfo::Kind::Vesa) {
      c.memory.clear_linear();
    } else {
      c.memory.clear_planes();
    }
  }
  c.picture_dirty = true;
  c.memory_dirty = true;
  // BIOS data area: current mode and columns, where the low memory is mapped.
  if (uint8_t* bda = pc_.pointer(0x40, 0x49)) {
    bda[0] = uint8_t(c.mode.number);
    bda[1] = uint8_t(c.mode.kind == VideoModeInfo::Kind::Text ? c.mode.width : c.mode.width / 8);
  }
  // Called last, when the card, its memory and the BIOS data area all show the new mode.
  if (mode_set_) mode_set_();
}

void VideoBios::set_vga_mode(uint8_t mode, bool clear) {
  VgaCard& c = card_;
  VideoModeInfo m;
  if (mode == 0x13) {
    m = {VideoModeInfo::Kind::Vga256, 0x13, 320, 200, 8, 320};
  } else if (mode <= 0x03 || mode == 0x07) {
    // Modes 0 and 1 have 40 columns, the others 80; a cell is a character and an attribute byte,
    // so 80 columns make 160 bytes a line.
    const uint16_t columns = mode <= 0x01 ? 40 : 80;
    m = {VideoModeInfo::Kind::Text, mode, columns, 25, 4, uint16_t(columns * 2)};
  } else {
    return;  // a mode this card does not have: nothing changes
  }
  // Only after the mode number is accepted and before the first register changes, so the callback
  // still finds the old mode's state.
  if (leaving_mode_) leaving_mode_();
  if (m.kind == VideoModeInfo::Kind::Vga256) {
    c.seq.set(0x01, 0x01);
    c.seq.set(VgaSequencer::MAP_MASK, 0x0F);
    // Bit 3 is set, which turns chain-4 on; the text value 02h below leaves it off.
    c.seq.set(VgaSequencer::MEMORY_MODE, 0x0E);
    c.gc.set(VgaGraphics::READ_MAP, 0x00);
    c.gc.set(0x05, 0x40);
    c.gc.set(0x06, 0x05);
    c.crtc.set(VgaCrtc::OFFSET, 0x28);
    c.crtc.set(VgaCrtc::UNDERLINE, 0x40);
    c.crtc.set(VgaCrtc::MODE_CONTROL, 0xA3);
  } else {
    c.seq.set(0x01, 0x00);
    c.seq.set(VgaSequencer::MAP_MASK, 0x03);
    c.seq.set(VgaSequencer::MEMORY_MODE, 0x02);
    c.gc.set(VgaGraphics::READ_MAP, 0x00);
    c.gc.set(0x05, 0x10);
    c.gc.set(0x06, mode == 0x07 ? 0x0A : 0x0E);
    c.crtc.set(VgaCrtc::OFFSET, uint8_t(m.width / 2));
    c.crtc.set(VgaCrtc::UNDERLINE, 0x1F);
    c.crtc.set(VgaCrtc::MODE_CONTROL, 0xA3);
  }
  c.mode = m;
  // The 400-line timing: the retrace begins at line 412 of 449 and the beam shows line 0 again
  // 37 lines later.
  c.status.set_timing(70, 449, 37, clock_.now_ns());
  finish_mode_set(clear);
}

bool VideoBios::set_vesa_mode(uint16_t number, bool clear) {
  const VesaMode* v = find(number);
  // An unknown number fails with the current mode untouched and no callback made.
  if (!v) return false;
  if (leaving_mode_) leaving_mode_();
  VgaCard& c = card_;
  VideoModeInfo m;
  // The kind also decides what finish_mode_set clears: the planes for text, linear memory for VESA
  // graphics.
  m.kind = v->memory_model == 0 ? VideoModeInfo::Kind::Text : VideoModeInfo::Kind::Vesa;
  m.number = v->number;
  m.width = v->width;
  m.height = v->height;
  m.bits_per_pixel = v->bits_per_pixel;
  m.bytes_per_line = v->bytes_per_line;
  c.seq.set(VgaSequencer::MAP_MASK, 0x0F);
  c.seq.set(VgaSequencer::MEMORY_MODE, 0x0E);
  c.gc.set(VgaGraphics::READ_MAP, 0x00);
  // Kept for the register's sake: in VESA graphics modes the picture takes its line length from
  // bytes_per_line.
  c.crtc.set(VgaCrtc::OFFSET, uint8_t(v->bytes_per_line / 8));
  c.crtc.set(VgaCrtc::UNDERLINE, 0x40);
  c.crtc.set(VgaCrtc::MODE_CONTROL, 0xA3);
  // Reset before finish_mode_set updates the view, so a bank left from an earlier mode does not
  // carry over.
  c.bank_base = 0;
  c.mode = m;
  // The 480-line timing: the retrace begins at line 490 of 525, 35 lines before line 0.
  c.status.set_timing(60, 525, 35, clock_.now_ns());
  finish_mode_set(clear);
  return true;
}

}  // namespace vistrel::platform
