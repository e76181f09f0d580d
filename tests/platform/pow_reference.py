#!/usr/bin/env python3
"""Reference for the single-precision integer power and the price factor.

The exact power of the binary32 base is taken with rational arithmetic and
rounded once to binary32 (ties to even, overflow to infinity, subnormals kept);
the price factor truncates that to a 32-bit integer (+infinity gives the most
negative value, values at or above 2^31 give the largest one). It prints the
two tables that tests/platform/math_test.cpp and tests/state/game_controller_test.cpp
pin:  python3 tests/platform/pow_reference.py
"""
import math
from fractions import Fraction


def to_f32(x):
    """The binary32 value nearest to x (a float or Fraction), as a Python float."""
    x = Fraction(x)
    if x == 0:
        return 0.0
    sign = -1.0 if x < 0 else 1.0
    a = abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    e = max(e, -126)  # below the normal range the step stays 2^-149
    step = Fraction(2) ** (e - 23)
    n = round(a / step)  # Fraction rounding: ties to even
    v = n * step
    if v >= Fraction(2) ** 128:
        return sign * math.inf
    return sign * float(v)


def power(base_text, level):
    base = Fraction(to_f32(float(base_text)))
    if base == 0 and level < 0:
        return math.inf
    return to_f32(base ** level)


def price_factor(p):
    if math.isnan(p):
        return 0
    if p == math.inf:
        return -2**31
    if p >= 2**31:
        return 2**31 - 1
    if p <= -2**31 - 1:
        return -2**31
    return int(p)  # toward zero


def cpp_float(v):
    """A C++ float literal that reads back exactly (hexadecimal)."""
    if v == math.inf:
        return "kFloatInf"
    if v == 0:
        return "0.0f"
    mantissa, exponent = v.hex().split("p")
    mantissa = mantissa.rstrip("0").rstrip(".")
    return f"{mantissa}p{exponent}f"


# Base, level. Chosen to cover the shipped factor up to and past the 32-bit limit,
# bases whose power the C library's powf rounds the other way, exact halfway
# cases (11^7, 17^6 and 29^5 have 25 significant bits), negative levels,
# overflow, subnormal results and a long run of squarings.
POWER_CASES = [
    ("1.8", 0), ("1.8", 1), ("1.8", 10), ("1.8", 36), ("1.8", 37), ("1.8", 150), ("1.8", 151),
    ("1.8", -3),
    ("1.509", 44), ("1.272", 80), ("1.301", 80), ("1.416", 48), ("1.994", 31), ("2.131", 23),
    ("2.485", 21), ("2.668", 18),
    ("1.375", 7), ("1.0625", 6), ("1.8125", 5),
    ("0.5", 149), ("0.5", 150), ("0.75", 300), ("0.75", 320), ("0.9", 900), ("0.5", -127), ("0.5", -128), ("2.0", -149),
    ("1.509", -44), ("0.7", -40),
    ("0.0", 0), ("0.0", 3), ("0.0", -1),
    ("1.0001", 100000),
]

FACTOR_CASES = [
    ("1.8", 0), ("1.8", 4), ("1.8", 10), ("1.8", 30), ("1.8", 36), ("1.8", 37), ("1.8", 200),
    ("1.509", 44), ("1.272", 80), ("1.301", 80), ("1.348", 71), ("1.416", 48), ("1.482", 52),
    ("1.493", 51), ("1.994", 31), ("2.131", 23), ("2.485", 21), ("2.635", 20), ("2.668", 18),
    ("1.15", 100), ("2.5", -2),
]


def main():
    print("// PowFloat: base, level, the power")
    for base, level in POWER_CASES:
        print(f"      {{{base}f, {level}, {cpp_float(power(base, level))}}},")
    print("// PriceFactor: base, level, factor")
    for base, level in FACTOR_CASES:
        f = price_factor(power(base, level))
        text = {2**31 - 1: "INT_MAX", -2**31: "INT_MIN"}.get(f, str(f))
        print(f"      {{{base}f, {level}, {text}}},")


if __name__ == "__main__":
    main()
