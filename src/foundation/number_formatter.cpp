/*
 * Turns an integer with an implied decimal point into text by a pattern of digit placeholders. The
 * number is kept as decimal digits plus a point position, so scaling and rounding never pass
 * through binary floating point. The pattern is split into tokens that are walked twice: the first
 * walk counts placeholders and finds the scaling, the second writes the output. Rounding has to
 * come between them, since it needs the counts and can lengthen the integer part. The short form
 * for large numbers picks a unit and uses the same path.
 */
#include "foundation/number_formatter.h"

#include <cstddef>
#include <vector>

namespace game {

namespace {

enum class TokenKind { Zero, Hash, Point, Comma, Percent, Literal };

struct Token {
    TokenKind kind;
    std::string text;  // Literal only
};

// Stops at the first unquoted semicolon, so only the first section of a pattern counts.
// Neighbouring literal characters merge into one token.
std::vector<Token> Tokenize(std::string_view format) {
    std::vector<Token> tokens;
    auto literal = [&](std::string_view s) {
        if (s.empty()) return;
        if (!tokens.empty() && tokens.back().kind == TokenKind::Literal)
            tokens.back().text += s;
        else
            tokens.push_back({TokenKind::Literal, std::string(s)});
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        switch (c) {
            case '0': tokens.push_back({TokenKind::Zero, {}}); break;
            case '#': tokens.push_back({TokenKind::Hash, {}}); break;
            case '.': tokens.push_back({TokenKind::Point, {}}); break;
            case ',': tokens.push_back({TokenKind::Comma, {}}); break;
            case '%': tokens.push_back({TokenKind::Percent, {}}); break;
            case ';': return tokens;
            case '\\':
                // The escaped character is consumed here, so it is never read as a placeholder; a
                // backslash at the very end adds nothing.
                if (i + 1 < format.size()) literal(format.substr(++i, 1));
                break;
            case '\'':
            case '"': {
                const std::size_t end = format.find(c, i + 1);
                const std::size_t stop = end == std::string_view::npos ? format.size() : end;
                // Without a closing quote the rest of the pattern is literal, and moving i to the
                // end finishes the loop.
                literal(format.substr(i + 1, stop - i - 1));
                i = stop;
                break;
            }
            default: literal(format.substr(i, 1)); break;
        }
    }
    return tokens;
}

bool IsDigitPlaceholder(TokenKind k) { return k == TokenKind::Zero || k == TokenKind::Hash; }

// A non-negative decimal as its digits and the number of them before the point (which may be
// negative or exceed the digit count: leading / trailing zeros are implied).
struct Decimal {
    // With digits "5", point -1 means 0.05 and point 3 means 500.
    std::string digits;
    long long point = 0;
};

char DigitAt(const Decimal& d, long long index) {
    return index >= 0 && index < static_cast<long long>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)]
                                                                          : '0';
}

// Keeps `fractionDigits` digits after the point; the first dropped digit decides, so 5 and
// above round the magnitude up: halves go away from zero.
void Round(Decimal& d, long long fractionDigits) {
    const long long keep = d.point + fractionDigits;
    if (keep >= static_cast<long long>(d.digits.size())) return;
    // A negative keep means the first dropped digit is an implied leading zero, so nothing rounds
    // up.
    const bool up = keep >= 0 && DigitAt(d, keep) >= '5';
    if (keep <= 0) {
        // Everything is dropped: the result is 0, or one unit of the last kept place.
        d.digits = up ? "1" : "";
        // For example 0.06 kept to one place has digits "6" and point -1; it becomes "1" with
        // point 0, which is 0.1.
        if (up) d.point = 1 - fractionDigits;  // the "1" sits at the last kept place
        return;
    }
    d.digits.resize(static_cast<std::size_t>(keep));
    if (!up) return;
    // Carries leftwards through nines. 9.96 kept to one place is cut to "99", turns into "00",
    // then gains a leading 1 and a shifted point: "100" with point 2, or 10.0.
    for (std::size_t i = d.digits.size(); i-- > 0;) {
        if (d.digits[i] != '9') {
            ++d.digits[i];
            return;
        }
        d.digits[i] = '0';
    }
    d.digits.insert(d.digits.begin(), '1');
    ++d.point;
}

// Returns an empty string, not "0", for values below one; the callers decide whether a zero is
// shown.
std::string IntegerDigits(const Decimal& d) {
    std::string out;
    for (long long i = 0; i < d.point; ++i) out += DigitAt(d, i);
    const std::size_t first = out.find_first_not_of('0');
    return first == std::string::npos ? std::string() : out.substr(first);
}

// The index is negative when the point lies left of the digits, and DigitAt then supplies the
// zeros: 0.05 gives "05" for two places.
std::string FractionDigits(const Decimal& d, long long count) {
    std::string out;
    for (long long i = 0; i < count; ++i) out += DigitAt(d, d.point + i);
    return out;
}

}  // namespace

// Formats mantissa / 10^scale. For example 1234 with scale 3 and pattern "0.#" is 1.234, rounds to
// 1.2 and is written "1.2".
std::string NumberFormatter::FormatDecimal(long long mantissa, int scale, std::string_view format) {
    const bool negative = mantissa < 0;
    Decimal value;
    // Magnitude digits without negating (the most negative value has no positive counterpart).
    for (long long m = mantissa; m != 0; m /= 10) {
        const long long digit = m % 10;
        // The remainder takes the sign of m, so each digit is made positive by itself, which
        // cannot overflow.
        value.digits.insert(value.digits.begin(), static_cast<char>('0' + (digit < 0 ? -digit : digit)));
    }
    value.point = static_cast<long long>(value.digits.size()) - scale;

    const std::vector<Token> tokens = Tokenize(format);

    long long integerPlaceholders = 0, firstIntegerZero = -1, fractionPlaceholders = 0, lastFractionZero = -1;
    bool seenPoint = false, grouping = false;
    int percents = 0, scalingCommas = 0, pendingCommas = 0;
    for (const Token& t : tokens) {
        if (t.kind == TokenKind::Point) {
            if (!seenPoint) {
                scalingCommas += pendingCommas;
                pendingCommas = 0;
            }
            seenPoint = true;
        } else if (t.kind == TokenKind::Percent) {
            ++percents;
        } else if (t.kind == TokenKind::Comma) {
            // What a comma means depends on what follows, so it is held as pending. Another
            // integer placeholder turns it into grouping, as in "#,##0"; reaching the point or the
            // end makes each one divide by a thousand, so "0,," shows millions. Commas before the
            // first placeholder or after the point are ignored.
            if (!seenPoint && integerPlaceholders > 0) ++pendingCommas;
        } else if (IsDigitPlaceholder(t.kind)) {
            if (seenPoint) {
                if (t.kind == TokenKind::Zero) lastFractionZero = fractionPlaceholders;
                ++fractionPlaceholders;
            } else {
                if (pendingCommas > 0) grouping = true;
                pendingCommas = 0;
                if (t.kind == TokenKind::Zero && firstIntegerZero < 0) firstIntegerZero = integerPlaceholders;
                ++integerPlaceholders;
            }
        }
    }
    if (!seenPoint) scalingCommas += pendingCommas;
    const bool anyPlaceholder = integerPlaceholders + fractionPlaceholders > 0;

    // Each percent sign multiplies by 100. Moving the point leaves the digits exact, and doing it
    // before Round makes rounding apply to the scaled value.
    value.point += 2LL * percents - 3LL * scalingCommas;

    if (tokens.empty()) {
        // No pattern: every significant digit.
        std::string integer = IntegerDigits(value);
        std::string fraction = FractionDigits(value, static_cast<long long>(value.digits.size()) - value.point);
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        std::string out = negative && !(integer.empty() && fraction.empty()) ? "-" : "";
        out += integer.empty() ? "0" : integer;
        if (!fraction.empty()) out += "." + fraction;
        return out;
    }

    Round(value, fractionPlaceholders);
    // Every place from the first '0' rightwards must show a digit, even where a '#' follows: "#00"
    // requires two, so 7 becomes "07".
    const long long minInteger = firstIntegerZero < 0 ? 0 : integerPlaceholders - firstIntegerZero;
    std::string integer = IntegerDigits(value);
    if (static_cast<long long>(integer.size()) < minInteger)
        integer.insert(0, static_cast<std::size_t>(minInteger) - integer.size(), '0');
    std::string fraction = FractionDigits(value, fractionPlaceholders);
    // Trailing zeros may be trimmed only right of the last '0' placeholder: with "0.0#", 1.50
    // becomes "1.5" but 1.00 stays "1.0".
    const std::size_t minFraction = static_cast<std::size_t>(lastFractionZero + 1);
    while (fraction.size() > minFraction && fraction.back() == '0') fraction.pop_back();

    // Tested after rounding, so -0.04 under "0.0" is written "0.0" without a minus sign.
    const bool isZero = IntegerDigits(value).empty() && FractionDigits(value, fractionPlaceholders).find_first_not_of('0') ==
                                                            std::string::npos;
    std::string out = negative && !isZero && anyPlaceholder ? "-" : "";

    const long long intLen = static_cast<long long>(integer.size());
    auto emitIntegerDigit = [&](long long position) {  // position: 1 = units, counted leftwards
        out += integer[static_cast<std::size_t>(intLen - position)];
        // The separator follows positions 4, 7 and so on, giving 1,234,567.
        if (grouping && position > 1 && (position - 1) % 3 == 0) out += ',';
    };
    long long integerSeen = 0, fractionSeen = 0;
    bool afterPoint = false, integerWritten = false;
    auto writeRemainingInteger = [&] {
        // A pattern without integer placeholders still shows the integer digits before the point.
        if (integerWritten) return;
        integerWritten = true;
        for (long long p = intLen; p >= 1; --p) emitIntegerDigit(p);
    };
    for (const Token& t : tokens) {
        switch (t.kind) {
            case TokenKind::Literal: out += t.text; break;
            case TokenKind::Comma: break;
            case TokenKind::Percent: out += '%'; break;
            case TokenKind::Point:
                if (afterPoint) break;
                // With pattern ".0", 12.3 still comes out as "12.3".
                if (integerPlaceholders == 0 && anyPlaceholder) writeRemainingInteger();
                afterPoint = true;
                // The point is left out when trimming removed all fraction digits, so 2 under
                // "0.#" is "2".
                if (!fraction.empty()) out += '.';
                break;
            case TokenKind::Zero:
            case TokenKind::Hash:
                if (!afterPoint) {
                    const long long position = integerPlaceholders - integerSeen;
                    if (integerSeen == 0) {
                        integerWritten = true;
                        // The first placeholder also writes the digits that exceed the pattern's
                        // width; 12345 under "0" writes 1234 here and the 5 below.
                        for (long long p = intLen; p > integerPlaceholders; --p) emitIntegerDigit(p);
                    }
                    // Places beyond the number's length write nothing, because required zeros were
                    // already padded into integer.
                    if (position <= intLen) emitIntegerDigit(position);
                    ++integerSeen;
                } else {
                    if (fractionSeen < static_cast<long long>(fraction.size()))
                        out += fraction[static_cast<std::size_t>(fractionSeen)];
                    ++fractionSeen;
                }
                break;
        }
    }
    return out;
}

// Numbers below 1000, negative ones included, are written plainly and ignore the pattern. Above
// that, the scale matches the suffix: 1234 with "0.#" gives "1.2K".
std::string NumberFormatter::Format(int number, std::string_view format) {
    if (number < 1000) return std::to_string(number);
    if (number < 1000000) return FormatDecimal(number, 3, format) + "K";
    if (number < 1000000000) return FormatDecimal(number, 6, format) + "M";
    return FormatDecimal(number, 9, format) + "B";
}

}  // namespace game
