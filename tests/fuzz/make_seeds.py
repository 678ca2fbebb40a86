#!/usr/bin/env python3
"""Writes the seed corpora of the fuzzers (corpus/game, corpus/script, corpus/assets,
corpus/take).

The game seeds are short scenes in the byte language of touch_storm.h, so that fuzzing starts
from takes recorded and played back, the erase question, the loop panel, the back key and ad
trouble rather than from noise. Run it again after changing that language or the controls.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# Indices into kControls (touch_storm.cpp).
PADS = {f"{row}{col}": r * 6 + col - 1 for r, row in enumerate("abcd") for col in range(1, 7)}
SHORT_PADS = {"a1": 24, "b1": 25, "c1": 26, "d1": 27}
RECORD, PLAY, STOP, QUESTION, YES, NO = 28, 29, 30, 31, 32, 33
SHOUTS = list(range(34, 40))
LOOP_PLAY, LOOP_CONTROLLER, LOOP_PANEL = 40, 41, 42
SELECTORS = list(range(43, 57))
TITLE_PLAY, MORE_GAMES = 57, 58
SIBLINGS = list(range(59, 63))

PAUSES = [0, 0, 0, 0, 1, 1, 1, 1, 2, 3, 5, 8, 20, 60, 240, 1200]
CENTRE = 0x88  # jitter byte: no offset


class Scene:
    def __init__(self, seed=1):
        self.out = bytearray([seed])

    def _step(self, op, frames, *operands):
        # The longest pause not above `frames`; the rest in further waits.
        idx = max(i for i, p in enumerate(PAUSES) if p <= frames)
        self.out.append(op | (idx << 4))
        self.out.extend(operands)
        left = frames - PAUSES[idx]
        if left > 0:
            self.wait(left)
        return self

    def wait(self, frames):
        while frames > 0:
            idx = max(i for i, p in enumerate(PAUSES) if p <= frames)
            self.out.extend([11 | (idx << 4), 1])  # network on: the harmless step
            frames -= PAUSES[idx]
        return self

    def down(self, tp, control, frames=0, jitter=CENTRE):
        return self._step(0, frames, tp, control, jitter)

    def down_at(self, tp, xb, yb, frames=0):
        return self._step(0, frames, tp, 240, xb, yb)

    def move(self, tp, control, frames=0, jitter=CENTRE):
        return self._step(5, frames, tp, control, jitter)

    def lift(self, tp, frames=0):
        return self._step(8, frames, tp)

    def tap(self, tp, control, frames=2):
        return self.down(tp, control).lift(tp, frames)

    def key(self, k, frames=1):
        return self._step(10, frames, {"back": 0, "up": 1, "down": 2}[k])

    def net(self, on, frames=0):
        return self._step(11, frames, 1 if on else 0)

    def fill(self, index, frames=0):
        return self._step(12, frames, index)

    def status(self, index, frames=0):
        return self._step(13, frames, index)

    def banner(self, index, frames=0):
        return self._step(14, frames, index)

    def lift_all(self, frames=0):
        return self._step(15, frames)

    def start(self):
        return self.wait(2).down(0, TITLE_PLAY, 2).lift(0, 4)

    def record_take(self, body):
        self.tap(1, RECORD, 120)
        body(self)
        return self.tap(1, RECORD, 2)


def write(folder, name, data):
    os.makedirs(os.path.join(HERE, "corpus", folder), exist_ok=True)
    with open(os.path.join(HERE, "corpus", folder, name), "wb") as f:
        f.write(bytes(data))


def game_seeds():
    def melody(s):
        for i, pad in enumerate(["a2", "b3", "c4", "d5", "a6", "c1"]):
            s.down(2, PADS[pad], 20 + 10 * i).lift(2, 5)
        s.down(3, PADS["b2"], 100).move(3, PADS["b3"], 40).lift(3, 3)
        s.tap(4, SHOUTS[0], 30).tap(4, SHOUTS[1], 30).tap(4, SHOUTS[4], 30)

    s = Scene(1).start()
    for pad in ["a2", "b4", "c3", "d6"]:
        s.down(0, PADS[pad], 8).lift(0, 3)
    s.down(0, PADS["a3"], 60).move(0, PADS["a4"], 20).move(0, PADS["a5"], 20).lift(0, 60)
    for tp in range(10):
        s.down(tp, list(PADS.values())[tp * 2], 1)
    s.wait(240).lift_all(60)
    write("game", "pads", s.out)

    s = Scene(2).start().record_take(melody).tap(1, PLAY, 1300)
    write("game", "take_and_playback", s.out)

    s = Scene(3).start().record_take(melody)
    s.tap(1, PLAY, 100).tap(1, PLAY, 60).tap(1, PLAY, 100).tap(2, STOP, 30).tap(1, PLAY, 1300)
    write("game", "pause_resume_stop", s.out)

    s = Scene(4).start().record_take(melody)
    s.down(5, PADS["a2"], 10).tap(1, RECORD, 5)  # question opens while a2 is held
    s.down(6, QUESTION, 10).lift(6, 5)  # lifting from the panel lets go of the a/b latches
    s.tap(6, NO, 5).lift(5, 30)
    s.tap(1, RECORD, 5).tap(1, RECORD, 5).tap(1, RECORD, 5).tap(6, YES, 200)
    s.tap(1, RECORD, 30).down(5, PADS["b2"], 60).lift(5, 2).tap(1, RECORD, 5)
    s.tap(1, RECORD, 2).down(6, QUESTION).move(6, YES).lift(6, 200)
    write("game", "erase_question", s.out)

    s = Scene(5).start().tap(0, LOOP_PANEL, 30)
    s.tap(1, SELECTORS[4], 30).tap(1, SELECTORS[4], 30).tap(1, SELECTORS[8], 30)
    s.tap(0, LOOP_PANEL, 3).tap(0, LOOP_PANEL, 3).tap(0, LOOP_PANEL, 12).tap(0, LOOP_PANEL, 3)
    s.tap(2, LOOP_PLAY, 20).tap(2, LOOP_PLAY, 20)
    s.down(3, LOOP_PLAY).down(4, LOOP_PLAY, 1).lift(3).lift(4, 10)
    s.tap(0, LOOP_PANEL, 30).down(1, SHORT_PADS["a1"], 30).lift(1, 20)
    write("game", "loop_panel", s.out)

    s = Scene(6).wait(10).tap(0, MORE_GAMES, 30).tap(0, SIBLINGS[1], 30).key("back", 10)
    s.tap(0, RECORD, 10).tap(0, LOOP_PANEL, 10).start()
    s.key("back", 30).key("back", 30).start().key("back", 250).key("back", 20)
    s.key("up", 2).key("down", 2).key("down", 2).start().record_take(melody).key("back", 10)
    s.key("back", 60)
    write("game", "back_key", s.out)

    s = Scene(7).net(False).fill(5).start().wait(700).net(True, 300).net(False, 300)
    s.net(True, 1300).fill(0).status(1).tap(1, SHOUTS[2], 40).status(0).tap(1, SHOUTS[3], 40)
    s.banner(1).banner(5).banner(0).fill(1).tap(1, RECORD, 200).tap(1, RECORD, 20)
    write("game", "ads_and_network", s.out)

    s = Scene(8).start()
    for tp in range(10):
        s.down_at(tp, (tp * 29) % 256, (tp * 71) % 256)
    s.wait(5)
    for tp in range(10):
        s.move(tp, list(PADS.values())[(tp * 5) % 24], 1)
    s._step(0, 3, 3, 254, 0, 3)  # far off the scene
    s.wait(60).lift_all(30)
    write("game", "storm", s.out)


SCRIPTS = {
    "take": """# a take recorded and played back
5 down 0 302 314
7 up 0
20 down 1 60 109
21 up 1
140 down 2 90 440
170 up 2
180 down 3 235 620
180 down 4 380 530
200 move 3 235 710
230 up 3
231 up 4
240 down 1 60 109
241 up 1
250 down 1 215 109
251 up 1
""",
    "keys_and_net": """0 net off
5 down 0 302 314
7 up 0
100 key back
150 key back
200 key up
201 key down
300 net on
310 down 9 -50 2000.5
320 move 9 1e3 -1e3
330 up 9
""",
    "bad_line": "5 down 0 302 314\n6 down 0 10 10\n",
    "comments": "# nothing but\n\n   # comments\n12 up 3 # and a fault\n",
}


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, colour_type, rows, filters=None, trns=None, block=None, empty_idat=False):
    """A PNG of 8-bit samples. filters: one filter byte per row (default 0). trns: the body of a
    transparency chunk. empty_idat: an empty data chunk first (allowed). block: the deflate
    block type the data must start with (1 fixed, 2 dynamic Huffman codes), checked so that a
    seed cannot quietly stop reaching that code."""
    depth_channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    filters = filters or [0] * height
    raw = b"".join(bytes([f]) + bytes(r) for f, r in zip(filters, rows))
    assert all(len(r) == width * depth_channels for r in rows)
    data = zlib.compress(raw, 9)
    if block is not None:
        assert (data[2] >> 1) & 3 == block, f"first deflate block is not of type {block}"
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    if colour_type == 3:
        out += chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 40, 40, 40]))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    if empty_idat:
        out += chunk(b"IDAT", b"")
    out += chunk(b"IDAT", data)
    return out + chunk(b"IEND", b"")


def drawn_rows(width, height):
    """RGBA rows like the generated pictures': a soft-edged disc on a clear ground, enough
    varied data for zlib to choose dynamic Huffman codes."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            d = ((x - width / 2) ** 2 + (y - height / 2) ** 2) ** 0.5
            a = max(0, min(255, int((width / 2 - d) * 64)))
            row += [(x * 9) & 255, (y * 7) & 255, 180, a]
        rows.append(row)
    return rows


def wav(channels, rate, frames, bits=16):
    data = bytes((i * 7) & 255 for i in range(frames * channels * bits // 8))
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * bits // 8,
                      channels * bits // 8, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def asset_seeds():
    # First byte even: PNG; odd: WAV.
    write("assets", "png_rgba", b"\x00" + png(3, 2, 6, [[10, 20, 30, 255] * 3, [1, 2, 3, 4] * 3]))
    write("assets", "png_rgb", b"\x00" + png(2, 2, 2, [[200, 100, 50] * 2, [0, 0, 0] * 2]))
    write("assets", "png_grey_alpha", b"\x00" + png(2, 1, 4, [[128, 255] * 2]))
    write("assets", "png_palette", b"\x00" + png(3, 1, 3, [[0, 1, 2]]))
    write("assets", "png_truncated", (b"\x00" + png(4, 4, 0, [[9] * 4] * 4))[:40])
    # Dynamic Huffman codes and every row filter, as in the generated pictures.
    write("assets", "png_drawn", b"\x00" + png(24, 24, 6, drawn_rows(24, 24),
                                               filters=[y % 5 for y in range(24)], block=2))
    # Transparency chunks: alpha for palette entries, and a colour key for grey and RGB.
    write("assets", "png_palette_alpha",
          b"\x00" + png(4, 2, 3, [[0, 1, 2, 3], [3, 2, 1, 0]], trns=bytes([0, 128])))
    write("assets", "png_grey_key", b"\x00" + png(3, 1, 0, [[0, 7, 200]], trns=struct.pack(">H", 7)))
    # A data chunk that claims 2 GB in a file of a few dozen bytes.
    claims = bytearray(png(2, 2, 0, [[1, 2], [3, 4]]))
    claims[33:37] = struct.pack(">I", 0x7FFFFFF0)
    write("assets", "png_chunk_past_the_end", b"\x00" + bytes(claims))
    write("assets", "png_empty_idat", b"\x00" + png(2, 3, 4, [[9, 255] * 2] * 3, empty_idat=True))
    write("assets", "png_rgb_key",
          b"\x00" + png(2, 1, 2, [[1, 2, 3, 4, 5, 6]], trns=struct.pack(">HHH", 1, 2, 3)))
    write("assets", "wav_mono", b"\x01" + wav(1, 48000, 16))
    write("assets", "wav_stereo", b"\x01" + wav(2, 48000, 8))
    write("assets", "wav_wrong_rate", b"\x01" + wav(1, 44100, 8))
    write("assets", "wav_8bit", b"\x01" + wav(1, 48000, 8, bits=8))


def take_file(dots, end, clock=None, version=1):
    """A take file as docs/take-file.md lays it out: dots are (kind, frame), by frame then kind."""
    body = bytearray()
    at = 0
    for kind, frame in sorted(dots, key=lambda d: (d[1], d[0])):
        body.append(kind)
        step = frame - at
        at = frame
        while True:
            low = step & 0x7F
            step >>= 7
            body.append(low | (0x80 if step else 0))
            if not step:
                break
    clock = end // 60 if clock is None else clock
    head = b"\x89NAYTAKE" + struct.pack("<HHI", version, 32, len(body))
    rest = struct.pack("<III", len(dots), end, clock) + bytes(body)
    crc = zlib.crc32(rest, zlib.crc32(head))
    return head + struct.pack("<I", crc) + rest


def take_seeds():
    # First byte odd: the fuzzer seals the file with a good checksum before reading it.
    a4_on, a4_off, a4_anim, yaslam2, hala4 = 9, 10, 11, 77, 83
    played = [(a4_on, 10), (a4_anim, 40), (a4_off, 55), (0, 55), (1, 90), (yaslam2, 90),
              (hala4, 300), (3 * 20, 300), (3 * 20 + 1, 420)]
    write("take", "only_the_end", b"\x00" + take_file([], 6))
    write("take", "played", b"\x00" + take_file(played, 450))
    write("take", "played_sealed", b"\x01" + take_file(played, 450))
    write("take", "long_steps", b"\x01" + take_file([(5, 200), (6, 20000), (7, 2000000)], 2000001))
    write("take", "newer", b"\x01" + take_file(played, 450, version=2))
    write("take", "cut_short", b"\x00" + take_file(played, 450)[:-3])


if __name__ == "__main__":
    game_seeds()
    for name, text in SCRIPTS.items():
        write("script", name, text.encode())
    asset_seeds()
    take_seeds()
