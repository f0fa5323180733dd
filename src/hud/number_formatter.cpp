#include "hud/number_formatter.h"

#include <cstddef>

namespace game {

namespace {

enum class TokenKind { Zero, Hash, Point, Comma, Percent, Literal };

struct Token {
    TokenKind kind;
    std::string_view text;  // Literal only: a piece of the pattern
};

// The pattern's first section, one token at a time (read twice: once to measure it, once to
// write), so formatting needs no token list.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view format) : _f(format) {}

    bool Next(Token& t) {
        while (_i < _f.size()) {
            const char c = _f[_i];
            switch (c) {
                case '0': return Take(t, TokenKind::Zero);
                case '#': return Take(t, TokenKind::Hash);
                case '.': return Take(t, TokenKind::Point);
                case ',': return Take(t, TokenKind::Comma);
                case '%': return Take(t, TokenKind::Percent);
                case ';': _i = _f.size(); return false;
                case '\\':
                    if (_i + 1 < _f.size()) {
                        t = {TokenKind::Literal, _f.substr(_i + 1, 1)};
                        _i += 2;
                        return true;
                    }
                    ++_i;
                    break;
                case '\'':
                case '"': {
                    const std::size_t end = _f.find(c, _i + 1);
                    const std::size_t stop = end == std::string_view::npos ? _f.size() : end;
                    const std::string_view text = _f.substr(_i + 1, stop - _i - 1);
                    _i = stop + 1;
                    if (text.empty()) break;
                    t = {TokenKind::Literal, text};
                    return true;
                }
                default:
                    t = {TokenKind::Literal, _f.substr(_i, 1)};
                    ++_i;
                    return true;
            }
        }
        return false;
    }

private:
    bool Take(Token& t, TokenKind kind) {
        t = {kind, {}};
        ++_i;
        return true;
    }

    std::string_view _f;
    std::size_t _i = 0;
};

bool IsDigitPlaceholder(TokenKind k) { return k == TokenKind::Zero || k == TokenKind::Hash; }

// A non-negative decimal as its digits and the number of them before the point (which may be
// negative or exceed the digit count: leading / trailing zeros are implied). A long long has at
// most 19 digits; rounding may add one in front.
struct Decimal {
    char digits[24];
    int count = 0;
    long long point = 0;
};

char DigitAt(const Decimal& d, long long index) {
    return index >= 0 && index < d.count ? d.digits[index] : '0';
}

// Keeps `fractionDigits` digits after the point; the first dropped digit decides, so 5 and
// above round the magnitude up: halves go away from zero.
void Round(Decimal& d, long long fractionDigits) {
    const long long keep = d.point + fractionDigits;
    if (keep >= d.count) return;
    const bool up = keep >= 0 && DigitAt(d, keep) >= '5';
    if (keep <= 0) {
        // Everything is dropped: the result is 0, or one unit of the last kept place.
        d.count = up ? 1 : 0;
        d.digits[0] = '1';
        if (up) d.point = 1 - fractionDigits;  // the "1" sits at the last kept place
        return;
    }
    d.count = static_cast<int>(keep);
    if (!up) return;
    for (int i = d.count; i-- > 0;) {
        if (d.digits[i] != '9') {
            ++d.digits[i];
            return;
        }
        d.digits[i] = '0';
    }
    for (int i = d.count; i > 0; --i) d.digits[i] = d.digits[i - 1];
    d.digits[0] = '1';
    ++d.count;
    ++d.point;
}

// How many digits the integer part has without leading zeros (0 for a value below 1).
long long IntegerLength(const Decimal& d) {
    for (long long i = 0; i < d.point; ++i)
        if (DigitAt(d, i) != '0') return d.point - i;
    return 0;
}

// The integer part's digit at `position` (1 = units, counted leftwards), zero-padded.
char IntegerDigit(const Decimal& d, long long length, long long position) {
    return position <= length ? DigitAt(d, d.point - position) : '0';
}

}  // namespace

// Writes into one string from the start, so a short result stays in the string's own buffer:
// formatting a HUD counter allocates nothing.
std::string NumberFormatter::FormatDecimal(long long mantissa, int scale, std::string_view format) {
    std::string out;
    const bool negative = mantissa < 0;
    Decimal value;
    // Magnitude digits without negating (the most negative value has no positive counterpart).
    char reversed[24];
    for (long long m = mantissa; m != 0; m /= 10) {
        const long long digit = m % 10;
        reversed[value.count++] = static_cast<char>('0' + (digit < 0 ? -digit : digit));
    }
    for (int i = 0; i < value.count; ++i) value.digits[i] = reversed[value.count - 1 - i];
    value.point = static_cast<long long>(value.count) - scale;

    long long integerPlaceholders = 0, firstIntegerZero = -1, fractionPlaceholders = 0, lastFractionZero = -1;
    bool seenPoint = false, grouping = false, anyToken = false;
    int percents = 0, scalingCommas = 0, pendingCommas = 0;
    Token t;
    for (Tokenizer tokens(format); tokens.Next(t);) {
        anyToken = true;
        if (t.kind == TokenKind::Point) {
            if (!seenPoint) {
                scalingCommas += pendingCommas;
                pendingCommas = 0;
            }
            seenPoint = true;
        } else if (t.kind == TokenKind::Percent) {
            ++percents;
        } else if (t.kind == TokenKind::Comma) {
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

    value.point += 2LL * percents - 3LL * scalingCommas;

    if (!anyToken) {
        // No pattern: every significant digit.
        const long long integerLength = IntegerLength(value);
        long long fractionLength = static_cast<long long>(value.count) - value.point;
        while (fractionLength > 0 && DigitAt(value, value.point + fractionLength - 1) == '0') --fractionLength;
        if (negative && (integerLength > 0 || fractionLength > 0)) out += '-';
        if (integerLength == 0) out += '0';
        for (long long p = integerLength; p >= 1; --p) out += IntegerDigit(value, integerLength, p);
        if (fractionLength > 0) out += '.';
        for (long long i = 0; i < fractionLength; ++i) out += DigitAt(value, value.point + i);
        return out;
    }

    Round(value, fractionPlaceholders);
    const long long minInteger = firstIntegerZero < 0 ? 0 : integerPlaceholders - firstIntegerZero;
    const long long naturalLength = IntegerLength(value);
    const long long intLen = naturalLength < minInteger ? minInteger : naturalLength;
    long long fractionLength = fractionPlaceholders;
    const long long minFraction = lastFractionZero + 1;
    while (fractionLength > minFraction && DigitAt(value, value.point + fractionLength - 1) == '0') --fractionLength;

    bool isZero = naturalLength == 0;
    for (long long i = 0; isZero && i < fractionPlaceholders; ++i)
        if (DigitAt(value, value.point + i) != '0') isZero = false;
    if (negative && !isZero && anyPlaceholder) out += '-';

    auto emitIntegerDigit = [&](long long position) {  // position: 1 = units, counted leftwards
        out += IntegerDigit(value, naturalLength, position);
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
    for (Tokenizer tokens(format); tokens.Next(t);) {
        switch (t.kind) {
            case TokenKind::Literal: out += t.text; break;
            case TokenKind::Comma: break;
            case TokenKind::Percent: out += '%'; break;
            case TokenKind::Point:
                if (afterPoint) break;
                if (integerPlaceholders == 0 && anyPlaceholder) writeRemainingInteger();
                afterPoint = true;
                if (fractionLength > 0) out += '.';
                break;
            case TokenKind::Zero:
            case TokenKind::Hash:
                if (!afterPoint) {
                    const long long position = integerPlaceholders - integerSeen;
                    if (integerSeen == 0) {
                        integerWritten = true;
                        for (long long p = intLen; p > integerPlaceholders; --p) emitIntegerDigit(p);
                    }
                    if (position <= intLen) emitIntegerDigit(position);
                    ++integerSeen;
                } else {
                    if (fractionSeen < fractionLength) out += DigitAt(value, value.point + fractionSeen);
                    ++fractionSeen;
                }
                break;
        }
    }
    return out;
}

std::string NumberFormatter::Format(int number, std::string_view format) {
    if (number < 1000) return std::to_string(number);
    const int scale = number < 1000000 ? 3 : number < 1000000000 ? 6 : 9;
    std::string out = FormatDecimal(number, scale, format);
    out += scale == 3 ? 'K' : scale == 6 ? 'M' : 'B';
    return out;
}

}  // namespace game
