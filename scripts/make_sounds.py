#!/usr/bin/python3
"""Makes the game's sounds: every clip in content/sounds/*.wav is synthesised here from noise,
pulses and sines (Debian's python3-numpy), nothing is recorded or taken from elsewhere.

Run from the repository root; it rewrites content/sounds/*.wav byte for byte the same each time
(each sound draws its noise from a generator of its own with a fixed seed). All are mono 16-bit
at 22050 Hz, which the mixer converts to the device's rate. The loops (music, wind, the night,
the hums, the heartbeat) are built around a circle: noise is shaped in the frequency domain of
the whole loop, tones have a whole number of cycles in it, and what rings past the end is added
back at the start, so the seam is as smooth as any other moment.

`--check` prints each clip's length, peak, spectral centre and, for the loops, the step across
the seam against the largest step inside; it fails when a clip clips, a one-off starts or ends
on a jump, or a loop's seam steps further than anything inside it.
"""
import sys
import wave
from pathlib import Path

import numpy as np

SOUNDS = Path("content/sounds")
RATE = 22050
PEAK = 0.89  # -1 dBFS: headroom for the int16 rounding and the mixer's sums


# --- building blocks -------------------------------------------------------------------------

def seconds(length):
    return np.arange(int(round(length * RATE))) / RATE


def rng(seed):
    return np.random.default_rng(seed)


def shaped(signal, gain, circular=False):
    """Filters `signal` by a gain per frequency, gain(hz) -> array. A loop is filtered round
    its circle; a one-off sound is padded so nothing wraps from its end onto its start."""
    n = len(signal)
    size = n if circular else 1 << int(np.ceil(np.log2(2 * n)))
    spectrum = np.fft.rfft(signal, size)
    spectrum *= gain(np.fft.rfftfreq(size, 1 / RATE))
    return np.fft.irfft(spectrum, size)[:n]


def band(low, high, slope=2.0):
    """A soft band-pass from `low` to `high` Hz."""
    def gain(hz):
        hz = np.maximum(hz, 1e-3)
        rise = 1 / (1 + (low / hz) ** (2 * slope)) if low > 0 else 1.0
        fall = 1 / (1 + (hz / high) ** (2 * slope))
        return rise * fall
    return gain


def lowpass(cut, slope=2.0):
    return band(0, cut, slope)


def noise(r, n):
    return r.standard_normal(n)


def decay(t, time_constant):
    return np.exp(-t / time_constant)


def attack_decay(t, attack, time_constant):
    return np.minimum(t / attack, 1.0) * np.exp(-np.maximum(t - attack, 0) / time_constant)


def place(out, sound, at):
    """Adds `sound` into `out` from sample `at`, cut at the end."""
    at = int(at)
    if at >= len(out):
        return
    end = min(len(out), at + len(sound))
    out[at:end] += sound[:end - at]


def place_round(loop, sound, at):
    """Adds `sound` into `loop` from sample `at`, what rings past the end coming in at the start."""
    index = (int(at) + np.arange(len(sound))) % len(loop)
    np.add.at(loop, index, sound)


def resonator(signal, hz, bandwidth):
    """A two-pole resonance at `hz` (a number, or an array that moves it sample by sample)."""
    hz = np.broadcast_to(np.asarray(hz, dtype=float), signal.shape)
    radius = np.exp(-np.pi * bandwidth / RATE)
    a1 = -2 * radius * np.cos(2 * np.pi * hz / RATE)
    a2 = radius * radius
    gain = 1 - radius
    out = np.zeros_like(signal)
    y1 = y2 = 0.0
    for i, x in enumerate(signal):
        y = gain * x - a1[i] * y1 - a2 * y2
        out[i] = y
        y2, y1 = y1, y
    return out


def glottal(r, pitch, jitter=0.0, rasp=0.0):
    """A voice's buzz: one pulse a period at `pitch` Hz (an array over time), a little unsteady."""
    wobble = 1 + jitter * shaped(noise(r, len(pitch)), lowpass(30))
    phase = np.cumsum(pitch * wobble) / RATE
    saw = 2 * (phase % 1.0) - 1
    pulse = np.maximum(saw, 0) ** 3
    breath = rasp * shaped(noise(r, len(pitch)), band(400, 4000)) * (0.5 + pulse)
    return pulse - pulse.mean() + breath


def vowel(source, formants):
    """The buzz through a mouth: resonances at `formants` [(hz or array, bandwidth, gain)]."""
    return sum(gain * resonator(source, hz, bw) for hz, bw, gain in formants)


def sine(t, hz, phase=0.0):
    return np.sin(2 * np.pi * hz * t + phase)


def bell(t, hz, time_constant, partials=((1, 1.0), (2.76, 0.4), (5.4, 0.2), (8.9, 0.1))):
    """A struck metal bar or small bell: inharmonic partials, the high ones dying first."""
    return sum(gain * sine(t, hz * ratio) * decay(t, time_constant / ratio ** 0.7)
               for ratio, gain in partials)


def thump(t, hz, time_constant, drop=0.5):
    """A soft, low hit: a sine that falls in pitch as it dies."""
    pitch = hz * (1 + drop * decay(t, 0.02))
    return np.sin(2 * np.pi * np.cumsum(pitch) / RATE) * attack_decay(t, 0.002, time_constant)


def fade_edges(sound, fade_in=0.002, fade_out=0.02):
    n = len(sound)
    ramp = np.ones(n)
    a, b = int(fade_in * RATE), int(fade_out * RATE)
    if a:
        ramp[:a] = np.linspace(0, 1, a)
    if b:
        ramp[n - b:] *= np.linspace(1, 0, b)
    return sound * ramp


def normalised(sound, peak):
    return sound * (peak / np.max(np.abs(sound)))


# --- writing ---------------------------------------------------------------------------------

LOOPS = set()


def write(name, sound, peak=PEAK, loop=False):
    # No offset: resonances and one-sided pulses leave one, and a speaker takes it as a thump
    # at every start and stop.
    sound = shaped(np.asarray(sound, dtype=float), band(20, RATE), circular=loop)
    sound = normalised(sound, peak)
    if not loop:
        sound = fade_edges(sound)
    else:
        LOOPS.add(name)
    samples = np.round(sound * 32767).astype("<i2")
    with wave.open(str(SOUNDS / f"{name}.wav"), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(samples.tobytes())


# --- footsteps -------------------------------------------------------------------------------

def step(r, body_hz, body_gain, crunch, length=0.28):
    """One footfall: the heel's low body, then the sole's crunch on what is underfoot."""
    t = seconds(length)
    heel = thump(t, body_hz, 0.035) * body_gain
    heel += shaped(noise(r, len(t)), lowpass(400)) * attack_decay(t, 0.003, 0.03) * body_gain
    return heel + crunch(r, t)


def grass(r, t):
    """A swish of blades and a soft squash: high, airy noise that swells and fades."""
    swish = shaped(noise(r, len(t)), band(1800, 7000, 1.5))
    envelope = attack_decay(t - 0.01, 0.03, 0.06) * (t > 0.01)
    squash = shaped(noise(r, len(t)), band(300, 1500)) * attack_decay(t, 0.005, 0.05)
    return 0.5 * swish * envelope + 0.4 * squash


def gravel(r, t):
    """Stones shifting: a burst of short grains, each a tiny click at its own pitch."""
    out = np.zeros(len(t))
    for _ in range(int(r.integers(50, 70))):
        at = r.gamma(2.0, 0.03)
        grain_t = seconds(0.006)
        grain = shaped(noise(r, len(grain_t)), band(1500, 6000)) * decay(grain_t, 0.0015)
        place(out, grain * r.uniform(0.3, 1.0) * np.exp(-at / 0.12), at * RATE)
    return 1.6 * out + 0.25 * shaped(noise(r, len(t)), band(600, 3000)) * attack_decay(t, 0.004, 0.04)


def road(r, t):
    """A hard surface: a sharp heel click, then the sole's short scuff."""
    click = shaped(noise(r, len(t)), band(2000, 8000)) * attack_decay(t, 0.0005, 0.006)
    scuff_t = np.maximum(t - 0.05, 0)
    scuff = shaped(noise(r, len(t)), band(900, 4000)) * attack_decay(scuff_t, 0.01, 0.03) * (t > 0.05)
    return 1.2 * click + 0.35 * scuff


def make_footsteps():
    surfaces = {
        "grass": (grass, 70, 0.7),
        "gravel": (gravel, 85, 0.6),
        "road": (road, 110, 0.8),
    }
    for seed, (surface, (crunch, body_hz, body_gain)) in enumerate(surfaces.items()):
        for variation in range(1, 5):
            r = rng(100 + 10 * seed + variation)
            hz = body_hz * r.uniform(0.85, 1.15)
            write(f"step_{surface}_{variation}", step(r, hz, body_gain, crunch),
                  peak=r.uniform(0.5, 0.62))


# --- the gun ---------------------------------------------------------------------------------

def make_gun():
    r = rng(200)
    t = seconds(1.4)
    crack = noise(r, len(t)) * attack_decay(t, 0.0003, 0.006)
    blast = shaped(noise(r, len(t)), lowpass(2500)) * attack_decay(t, 0.001, 0.04)
    boom = thump(t, 55, 0.12, drop=1.5)
    # The tail: the shot coming back off the night, darker and later as it dies.
    tail = shaped(noise(r, len(t)), lowpass(900)) * attack_decay(t - 0.03, 0.05, 0.35) * (t > 0.03)
    write("gun_shot", 1.0 * crack + 0.8 * blast + 0.9 * boom + 0.6 * tail)

    r = rng(201)
    t = seconds(0.9)
    reload = np.zeros(len(t))
    clink = lambda hz, tc: bell(seconds(0.12), hz, tc) + 0.6 * noise(r, int(0.12 * RATE)) * decay(seconds(0.12), 0.003)
    place(reload, 0.6 * clink(2300, 0.02), 0.02 * RATE)  # the magazine let go
    slide = shaped(noise(r, int(0.15 * RATE)), band(1200, 5000)) * np.hanning(int(0.15 * RATE))
    place(reload, 0.5 * slide, 0.12 * RATE)  # sliding out
    place(reload, 0.9 * clink(1700, 0.03) + 0.5 * thump(seconds(0.12), 160, 0.03), 0.42 * RATE)  # in
    place(reload, 0.7 * slide[::-1], 0.6 * RATE)  # the slide back
    place(reload, 1.0 * clink(2600, 0.025), 0.76 * RATE)  # and home
    write("gun_reload", reload, peak=0.75)

    # Exactly a tenth of a second: the held trigger repeats the click when it has ended.
    t = seconds(0.1)
    click = bell(t, 3100, 0.006) + 0.8 * noise(r, len(t)) * decay(t, 0.0015)
    write("gun_empty", click, peak=0.6)


# --- voices ----------------------------------------------------------------------------------

def groan(seed, length, pitch_from, pitch_to, vowels):
    r = rng(seed)
    t = seconds(length)
    swell = np.sin(np.pi * np.minimum(t / length, 1)) ** 0.7
    pitch = np.linspace(pitch_from, pitch_to, len(t)) * (1 + 0.06 * np.sin(2 * np.pi * 3.3 * t))
    buzz = glottal(r, pitch, jitter=0.08, rasp=0.6)
    moves = np.linspace(0, 1, len(t))
    first = np.interp(moves, np.linspace(0, 1, len(vowels)), [v[0] for v in vowels])
    second = np.interp(moves, np.linspace(0, 1, len(vowels)), [v[1] for v in vowels])
    throat = vowel(buzz, [(first, 120, 1.0), (second, 180, 0.5), (2500, 300, 0.15)])
    gurgle = 1 + 0.5 * shaped(noise(r, len(t)), band(8, 25))  # the wet rattle of a dead throat
    return throat * swell * gurgle


def make_zombies():
    write("zombie_groan_1", groan(300, 1.8, 78, 62, [(450, 900), (600, 1000), (400, 800)]), peak=0.8)
    write("zombie_groan_2", groan(301, 2.4, 92, 70, [(350, 700), (550, 1100), (650, 950), (380, 760)]), peak=0.8)
    write("zombie_groan_3", groan(302, 1.3, 68, 84, [(500, 850), (420, 780)]), peak=0.8)

    r = rng(303)
    t = seconds(0.55)
    sweep = 300 + 2500 * attack_decay(t, 0.12, 0.1)
    whoosh = resonator(noise(r, len(t)), sweep, 600) * np.sin(np.pi * np.minimum(t / 0.3, 1)) * (t < 0.3)
    hit_t = np.maximum(t - 0.22, 0)
    impact = (thump(hit_t, 75, 0.07, drop=1.0) + 0.5 * shaped(noise(r, len(t)), lowpass(1200))
              * attack_decay(hit_t, 0.001, 0.03)) * (t > 0.22)
    snarl = groan(304, 0.55, 120, 90, [(700, 1200), (500, 900)])
    write("zombie_blow", 0.5 * whoosh / np.max(np.abs(whoosh)) + impact + 0.4 * snarl / np.max(np.abs(snarl)))


def make_old_man():
    """A murmur: syllables of an old voice, no words, falling at the end of each phrase."""
    r = rng(400)
    length = 2.6
    t = seconds(length)
    phrase = np.minimum(t / 1.2, 1)
    pitch = 105 * (1 + 0.12 * np.sin(2 * np.pi * 0.7 * t)) * (1 - 0.15 * phrase ** 2)
    buzz = glottal(r, pitch, jitter=0.04, rasp=0.3)
    syllables = r.uniform(0.12, 0.22, 16)
    starts = np.concatenate([[0], np.cumsum(syllables)])[:-1]
    shapes = [(300, 870), (530, 1840), (730, 1090), (400, 2000), (570, 840), (270, 2290)]
    first = np.zeros(len(t))
    second = np.zeros(len(t))
    loud = np.zeros(len(t))
    for start, size in zip(starts, syllables):
        f1, f2 = shapes[int(r.integers(len(shapes)))]
        inside = (t >= start) & (t < start + size)
        first[inside], second[inside] = f1, f2
        pause = 1.1 < start < 1.35  # a breath between the two phrases
        loud[inside] = 0 if pause else np.sin(np.pi * (t[inside] - start) / size) ** 0.8
    first = shaped(first, lowpass(25)) + 1e-3
    second = shaped(second, lowpass(25)) + 1e-3
    voice = vowel(buzz, [(np.maximum(first, 200), 90, 1.0), (np.maximum(second, 600), 140, 0.4),
                         (2600, 250, 0.08)])
    voice = shaped(voice, lowpass(3000)) * loud * (t < 2.45)
    write("old_man", voice, peak=0.7)


# --- the world -------------------------------------------------------------------------------

def creak(r, length, rate_from, rate_to, body=(380, 900, 1700)):
    """Wood rubbing on wood: stick-slip pulses whose rate moves, ringing the door's body."""
    t = seconds(length)
    rate = np.interp(t, [0, length * 0.4, length], [rate_from, rate_to * 1.2, rate_to])
    rate *= 1 + 0.15 * shaped(noise(r, len(t)), lowpass(12))
    phase = np.cumsum(rate) / RATE
    pulses = np.diff(np.floor(phase), prepend=0) * r.uniform(0.6, 1.0, len(t))
    rub = sum(resonator(pulses, hz, 60) * g for hz, g in zip(body, (1.0, 0.6, 0.3)))
    return rub * np.sin(np.pi * t / length) ** 0.5


def make_door():
    r = rng(500)
    t = seconds(1.6)
    door = np.zeros(len(t))
    place(door, creak(r, 1.1, 25, 70), 0.02 * RATE)
    latch_t = seconds(0.5)
    latch = (thump(latch_t, 90, 0.08) + 0.4 * shaped(noise(r, len(latch_t)), lowpass(1500))
             * decay(latch_t, 0.02) + 0.15 * bell(latch_t, 1900, 0.03))
    place(door, 0.9 * latch / np.max(np.abs(latch)) * np.max(np.abs(door)), 1.1 * RATE)
    write("door", door)


def make_well():
    """The well's chain running over its wheel: links clinking, the wheel's axle creaking."""
    r = rng(600)
    length = 1.8
    t = seconds(length)
    chain = np.zeros(len(t))
    at = 0.03
    while at < length - 0.15:
        link_t = seconds(0.15)
        hz = r.uniform(2200, 4200)
        link = bell(link_t, hz, 0.02, partials=((1, 1.0), (1.58, 0.5), (2.9, 0.3)))
        place(chain, link * r.uniform(0.4, 1.0), at * RATE)
        at += r.uniform(0.035, 0.09)
    axle = creak(r, length, 18, 24, body=(220, 520, 1100))
    chain = chain / np.max(np.abs(chain)) + 0.5 * axle / np.max(np.abs(axle))
    write("well", chain * np.minimum(t / 0.05, 1), peak=0.75)


def make_pickup():
    r = rng(700)
    t = seconds(0.45)
    rustle = shaped(noise(r, len(t)), band(1500, 6000)) * attack_decay(t, 0.03, 0.06)
    clink = bell(t - 0.06, 1320, 0.12) * (t > 0.06)
    write("pickup", 0.5 * rustle / np.max(np.abs(rustle)) + clink / np.max(np.abs(clink)), peak=0.6)


def make_body():
    """The player's own body: the jump's breath and push, the landing, the grunt of a hurt."""
    r = rng(800)
    t = seconds(0.3)
    breath = shaped(noise(r, len(t)), band(600, 2500)) * attack_decay(t, 0.04, 0.08)
    push = thump(t, 90, 0.04)
    write("jump", 0.6 * breath / np.max(np.abs(breath)) + push, peak=0.5)

    t = seconds(0.35)
    land = thump(t, 60, 0.07, drop=0.8) + 0.5 * grass(r, t)
    write("landed", land, peak=0.65)

    t = seconds(0.45)
    grunt = groan(801, 0.4, 150, 115, [(650, 1100), (500, 1000)])
    hit = thump(t, 70, 0.06)
    place(hit, 0.8 * grunt / np.max(np.abs(grunt)), 0.02 * RATE)
    write("hurt", hit, peak=0.75)


# --- loops -----------------------------------------------------------------------------------

def make_heartbeat():
    """One beat a loop, lub-dub, at 75 a minute: the low health plays it round."""
    r = rng(900)
    loop = np.zeros(int(0.8 * RATE))
    beat_t = seconds(0.25)
    lub = thump(beat_t, 48, 0.05, drop=0.8) + 0.3 * shaped(noise(r, len(beat_t)), lowpass(200)) * decay(beat_t, 0.03)
    dub = thump(beat_t, 40, 0.045, drop=0.6)
    place_round(loop, lub, 0)
    place_round(loop, 0.65 * dub, 0.2 * RATE)
    write("heartbeat", shaped(loop, lowpass(300), circular=True), peak=0.85, loop=True)


def slow(loop_length, cycles):
    """A slow swell that fits the loop a whole number of times."""
    t = seconds(loop_length)
    return 0.5 + 0.5 * np.sin(2 * np.pi * cycles * t / loop_length)


def wind_bed(r, length, low, high):
    t = seconds(length)
    n = len(t)
    gust = 0.4 + 0.6 * slow(length, 3) * (0.6 + 0.4 * slow(length, 7))
    air = shaped(noise(r, n), band(low, high, 1.0), circular=True)
    howl = shaped(noise(r, n), band(low * 1.6, low * 1.9, 4.0), circular=True)
    return (air / np.std(air) + 0.5 * howl / np.std(howl) * slow(length, 5)) * gust


def make_wind():
    write("wind", wind_bed(rng(1000), 20.0, 150, 900), peak=0.6, loop=True)


def make_night():
    """The graveyard's night: crickets close by, a far owl twice, a breath of wind under them."""
    r = rng(1100)
    length = 24.0
    n = int(length * RATE)
    night = 0.25 * wind_bed(r, length, 120, 600) / 3

    # Each cricket chirps in trains of three pulses of a high song, at its own pitch and pace.
    for pitch, every, gain in ((4300, 0.62, 0.25), (4750, 0.85, 0.18), (3900, 1.1, 0.12)):
        chirp_t = seconds(0.018)
        pulse = sine(chirp_t, pitch) * np.hanning(len(chirp_t))
        train = np.zeros(int(0.1 * RATE))
        for k in range(3):
            place(train, pulse, k * 0.03 * RATE)
        at = r.uniform(0, every)
        while at < length:
            place_round(night, gain * r.uniform(0.6, 1.0) * train, at * RATE)
            at += every * r.uniform(0.9, 1.1)

    # The owl far off: hoo, hoo-hoo, dulled and low.
    hoot_t = seconds(0.45)
    hoot = sine(hoot_t, 390) * np.sin(np.pi * hoot_t / 0.45) ** 2 * (1 + 0.02 * sine(hoot_t, 5))
    call = np.zeros(int(1.8 * RATE))
    for at, gain in ((0.0, 1.0), (0.9, 0.7), (1.25, 0.8)):
        place(call, gain * hoot, at * RATE)
    call = shaped(call, lowpass(700))
    for at in (5.0, 16.5):
        place_round(night, 0.22 * call, at * RATE)
    write("night", night, peak=0.55, loop=True)


def make_hums():
    """Where a lamp or the gate's glow is set: the lamp's electric hum, the candles' flicker."""
    r = rng(1200)
    length = 4.0
    t = seconds(length)
    hum = sum(g * sine(t, 50 * k) for k, g in ((1, 0.5), (2, 1.0), (3, 0.3), (4, 0.25), (6, 0.1)))
    buzz = shaped(noise(r, len(t)), band(2000, 5000), circular=True) * (0.5 + 0.5 * sine(t, 100)) ** 4
    write("lamp_hum", hum + 0.3 * buzz / np.std(buzz) * 0.2, peak=0.5, loop=True)

    fire = shaped(noise(r, len(t)), band(200, 1500, 1.0), circular=True)
    fire = fire / np.std(fire) * (0.6 + 0.4 * slow(length, 3))
    for _ in range(40):
        pop_t = seconds(0.01)
        pop = shaped(noise(r, len(pop_t)), band(2000, 7000)) * decay(pop_t, 0.002)
        place_round(fire, r.uniform(3, 8) * pop, r.uniform(0, length) * RATE)
    write("candle", fire, peak=0.5, loop=True)

    # The gate's glow: a low, beating drone, two tones a breath apart.
    drone = sine(t, 55) + 0.8 * sine(t, 55.5) + 0.3 * sine(t, 110.25) + 0.15 * sine(t, 164.75)
    write("gate_hum", drone * (0.7 + 0.3 * slow(length, 1)), peak=0.5, loop=True)


# --- music -----------------------------------------------------------------------------------

def hz_of(note):
    """A note as semitones from A 110 Hz."""
    return 110 * 2 ** (note / 12)


def pad(t, notes, length, r):
    """A slow, dark chord: detuned saws, their brightness breathing."""
    out = np.zeros(len(t))
    for note in notes:
        for detune in (-0.12, 0.0, 0.11):
            # Every voice has a whole number of cycles in the loop, so the seam is smooth.
            hz = round(hz_of(note + detune) * length) / length
            phase = r.uniform(0, 1)
            out += 2 * ((hz * t + phase) % 1.0) - 1
    return out


def score(length, chords, bells, seed, darkness=600):
    """A loop of `length` seconds: each chord a bar of its own, faded into the next round the
    circle, a low drone under them and a few bell notes over them."""
    r = rng(seed)
    t = seconds(length)
    n = len(t)
    music = np.zeros(n)
    bar = length / len(chords)
    for index, notes in enumerate(chords):
        fade = np.sin(np.pi * np.clip((t - index * bar + bar * 0.25) / (bar * 1.5), 0, 1)) ** 2
        fade += np.sin(np.pi * np.clip((t + length - index * bar + bar * 0.25) / (bar * 1.5), 0, 1)) ** 2
        music += pad(t, notes, length, r) * fade
    music = shaped(music, lowpass(darkness, 1.5), circular=True)
    drone_hz = round(hz_of(-12) * length) / length
    music = music / np.std(music) + 0.6 * sine(t, drone_hz) * (0.7 + 0.3 * slow(length, 2))
    for at, note in bells:
        tone_t = seconds(4.0)
        place_round(music, 0.9 * bell(tone_t, hz_of(note) * 2, 1.2), at * RATE)
    return music + 0.3 * wind_bed(r, length, 100, 500) / 3


def make_music():
    # The menu: A minor falling to its sixth and back, with a bell now and then. 32 s round.
    write("menu_music", score(32.0, [[0, 3, 7], [-4, 0, 3], [-7, -3, 0], [-5, -1, 2]],
                              [(1.0, 12), (9.0, 10), (17.0, 7), (21.0, 8), (25.0, 3)], 1300),
          peak=0.5, loop=True)


def sting(length, notes, seed, fall=0.0, bright=1200):
    """An outcome's few bars: a chord that swells and dies, bending down by `fall` semitones."""
    r = rng(seed)
    t = seconds(length)
    bend = 2 ** (-fall * np.minimum(t / length, 1) ** 2 / 12)
    out = np.zeros(len(t))
    for note in notes:
        for detune in (-0.1, 0.0, 0.1):
            phase = np.cumsum(hz_of(note + detune) * bend) / RATE + r.uniform(0, 1)
            out += 2 * (phase % 1.0) - 1
    out = shaped(out, lowpass(bright, 1.5))
    return out * attack_decay(t, 0.4, length / 3)


def make_outcomes():
    # The chapter done: a minor chord that opens into its major, a bell on top.
    t = seconds(6.0)
    done = sting(6.0, [-12, 0, 3, 7], 1400) * (t < 2.0)
    done += sting(6.0, [-12, 0, 4, 7], 1401) * (t >= 2.0) * np.minimum((t - 2.0) / 0.3 + 1e-9, 1)
    done = done / np.max(np.abs(done)) + 0.5 * bell(t - 2.0, hz_of(19), 1.5) * (t > 2.0)
    write("complete", done, peak=0.7)
    # Death: a low cluster that sinks, a single toll under it.
    t = seconds(7.0)
    death = sting(7.0, [-24, -12, -11, -6], 1402, fall=4, bright=500)
    death = death / np.max(np.abs(death)) + 0.7 * bell(t, hz_of(-12), 2.5)
    write("death", death, peak=0.75)
    # The family lost: slower, the cluster with a minor second crying over it.
    t = seconds(8.0)
    lost = sting(8.0, [-24, -12, -9, -5, 1], 1403, fall=2, bright=700)
    lost = lost / np.max(np.abs(lost)) + 0.5 * bell(t - 1.0, hz_of(13), 2.0) * (t > 1.0)
    write("family_death", lost, peak=0.75)


def make_interface():
    """The menu's sounds: muted, low, in the music's key."""
    r = rng(1500)
    t = seconds(0.12)
    tick = bell(t, 1400, 0.015) + 0.5 * shaped(noise(r, len(t)), band(800, 3000)) * decay(t, 0.004)
    write("button", tick, peak=0.45)
    t = seconds(0.9)
    write("play_button", bell(t, hz_of(12), 0.35) + 0.6 * bell(t, hz_of(7), 0.35), peak=0.5)
    t = seconds(0.6)
    chime = bell(t, hz_of(24), 0.2) + 0.7 * bell(t - 0.12, hz_of(19), 0.2) * (t > 0.12)
    write("message", chime, peak=0.45)
    t = seconds(3.0)
    toll = bell(t, hz_of(-12), 1.4, partials=((1, 1.0), (2.0, 0.5), (2.4, 0.35), (3.0, 0.2), (4.2, 0.12)))
    write("start", toll + 0.4 * shaped(noise(r, len(t)), lowpass(300)) * decay(t, 0.05), peak=0.7)


MAKERS = [make_footsteps, make_gun, make_zombies, make_old_man, make_door, make_well, make_pickup,
          make_body, make_heartbeat, make_wind, make_night, make_hums, make_music, make_outcomes,
          make_interface]


# --- the check -------------------------------------------------------------------------------

def read(path):
    with wave.open(str(path), "rb") as wav:
        assert wav.getnchannels() == 1 and wav.getframerate() == RATE, path
        return np.frombuffer(wav.readframes(wav.getnframes()), "<i2").astype(float) / 32767


def check():
    failed = []
    total = 0
    for path in sorted(SOUNDS.glob("*.wav")):
        samples = read(path)
        total += path.stat().st_size
        peak = np.max(np.abs(samples))
        spectrum = np.abs(np.fft.rfft(samples)) ** 2  # where the energy is
        centre = np.sum(spectrum * np.fft.rfftfreq(len(samples), 1 / RATE)) / np.sum(spectrum)
        line = (f"{path.stem:16} {len(samples) / RATE:6.2f} s  peak {20 * np.log10(peak):6.1f} dBFS"
                f"  centre {centre:5.0f} Hz")
        if peak > 0.95:
            failed.append(f"{path.stem} clips")
        if abs(samples.mean()) > 0.002:
            failed.append(f"{path.stem} is off centre by {samples.mean():+.4f}")
        if path.stem in LOOPS:
            steps = np.abs(np.diff(samples))
            seam = abs(samples[0] - samples[-1])
            line += f"  seam step {seam:.4f} (largest inside {np.max(steps):.4f})"
            if seam > np.max(steps):
                failed.append(f"{path.stem}'s seam clicks")
        else:
            edge = max(abs(samples[0]), abs(samples[-1]))
            if edge > 0.01:
                failed.append(f"{path.stem} starts or ends on a jump")
        print(line)
    print(f"{total / 1024:.0f} KiB in {len(list(SOUNDS.glob('*.wav')))} clips")
    for fault in failed:
        print("fault:", fault)
    return not failed


if __name__ == "__main__":
    SOUNDS.mkdir(parents=True, exist_ok=True)
    for make in MAKERS:
        make()
    if "--check" in sys.argv[1:]:
        sys.exit(0 if check() else 1)
