#!/usr/bin/env python3
"""Writes the factory bank from the recipes, or checks that the committed bank is up to date.

    make_bank.py              rewrite resources/factory_ZEM-Grumblor.grumblorAll
    make_bank.py --check      exit 1 when the committed bank differs from what the recipes give
    make_bank.py --list       print the preset paths, one a line
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bank_format  # noqa: E402
import recipes  # noqa: E402

BANK_PATH = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "factory_ZEM-Grumblor.grumblorAll")


def main(arguments):
    text = bank_format.bank_text(recipes.PRESETS)
    if "--list" in arguments:
        for preset in recipes.PRESETS:
            print("%s  %s" % (preset.version, preset.path))
        return 0
    if "--check" in arguments:
        with open(BANK_PATH, "rb") as committed:
            if committed.read() != text.encode("utf-8"):
                print("%s is not what resources/factory/make_bank.py produces; run it and commit the result" % BANK_PATH)
                return 1
        print("factory bank up to date: %d presets" % len(recipes.PRESETS))
        return 0
    with open(BANK_PATH, "wb") as out:
        out.write(text.encode("utf-8"))
    print("wrote %d presets to %s" % (len(recipes.PRESETS), BANK_PATH))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
