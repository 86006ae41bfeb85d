#!/usr/bin/env python3
"""Writes the benchmark payloads with a fixed seed, so every run and every
machine packages the same bytes.

tiny:  one text-like file of 1 KiB: what start-up and shutdown cost
small: 3000 text-like files of 1 to 16 KiB in a three-level tree (~25 MiB)
large: 8 files of 25 MiB: four of text-like content, four of random bytes
"""
import os
import random
import sys

WORDS = None


def vocabulary(rng):
    letters = "etaoinshrdlcumwfgypbvkjxqz"
    weights = [12, 9, 8, 8, 7, 7, 6, 6, 6, 4, 4, 3, 3, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1]
    words = set()
    while len(words) < 6000:
        n = rng.choice([2, 3, 3, 4, 4, 5, 5, 6, 7, 8, 9, 10])
        words.add("".join(rng.choices(letters, weights, k=n)))
    words = sorted(words)
    rng.shuffle(words)
    # Word frequencies fall off with rank as in natural text.
    cumulative, total = [], 0.0
    for rank in range(len(words)):
        total += 1.0 / (rank + 1)
        cumulative.append(total)
    return words, cumulative


def text(rng, size):
    words, cumulative = WORDS
    count = size // 5 + 16
    tokens = rng.choices(words, cum_weights=cumulative, k=count)
    ends = rng.choices([" "] * 11 + [".\n", ", "], k=count)
    out = "".join(w + e for w, e in zip(tokens, ends)).encode()
    while len(out) < size:
        out += out[: size - len(out)]
    return out[:size]


def small(root, rng):
    for i in range(3000):
        # 10 parts of 10 groups of 3 sets, ten files in each set.
        a, b, c = i // 300, (i // 30) % 10, (i // 10) % 3
        folder = os.path.join(root, "part%02d" % a, "group%02d" % b, "set%d" % c)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "file%04d.txt" % i), "wb") as f:
            f.write(text(rng, rng.randint(1024, 16384)))


def tiny(root, rng):
    os.makedirs(root, exist_ok=True)
    with open(os.path.join(root, "readme.txt"), "wb") as f:
        f.write(text(rng, 1024))


def large(root, rng):
    os.makedirs(root, exist_ok=True)
    size = 25 << 20
    for i in range(4):
        with open(os.path.join(root, "text%d.txt" % i), "wb") as f:
            f.write(text(rng, size))
    for i in range(4):
        with open(os.path.join(root, "random%d.bin" % i), "wb") as f:
            f.write(rng.randbytes(size))


def main():
    global WORDS
    kind, root = sys.argv[1], sys.argv[2]
    rng = random.Random({"tiny": 10240, "small": 20240, "large": 40960}[kind])
    WORDS = vocabulary(rng)
    {"tiny": tiny, "small": small, "large": large}[kind](root, rng)


main()
