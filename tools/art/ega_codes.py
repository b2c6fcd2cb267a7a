"""EGA palette register codes (rgbRGB: bits 0-2 the strong blue, green and
red, bits 3-5 the weak ones) as RGB; shared by the shell's and the game's
art scripts, and free of any imaging library."""


def code_rgb(code):
    def ch(hi, lo):
        return (0xAA if code & hi else 0) + (0x55 if code & lo else 0)
    return (ch(0x04, 0x20), ch(0x02, 0x10), ch(0x01, 0x08))
