/*
 * Turns city names, country codes and moments into text for look-up and display, with ICU doing
 * the Unicode work. Text enters through toIcu and leaves through fromIcu; in between, the
 * functions work on ICU's own string type. Transliterators and the break iterator are kept per
 * thread and used again by later calls on that thread, and nothing else is carried from one call
 * to the next. Where an ICU service fails, the functions fall back on a plainer result, or on none
 * for the script conversion.
 */
#include "worldtime/CityText.h"

#include <unicode/brkiter.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <string>

namespace korvel {

namespace {

icu::UnicodeString toIcu(const QString& text)
{
    // This constructor copies the characters, so the result may outlive the QString. The explicit
    // length keeps embedded nulls.
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    // ICU's buffer need not end in a null, so the length has to go with it.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Transliterators and break iterators are costly to build and not safe to share between
// threads, so each thread keeps its own.
icu::Transliterator* transliterator(const char* id)
{
    // A transform that failed to build is remembered as null and not tried again.
    thread_local std::map<std::string, std::unique_ptr<icu::Transliterator>> cache;
    // Inserts an empty entry only for an id not seen before on this thread. The cache owns the
    // transliterator; callers must neither delete the pointer nor pass it to another thread.
    auto [it, added] = cache.try_emplace(id);
    if (added) {
        UErrorCode status = U_ZERO_ERROR;
        it->second.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            it->second.reset();
    }
    return it->second.get();
}

icu::BreakIterator* graphemeIterator()
{
    // Built on the thread's first call. A failure stays as null, which callers must check. As
    // there is one iterator per thread, setText replaces the text of whoever used it before.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(it) : nullptr;
    }();
    return iterator.get();
}

bool isTrimmed(UChar32 c)
{
    // Tab is a control character in Unicode, not a space separator, so it is named separately. The
    // category also takes in the no-break space and the ideographic space, while line breaks stay.
    return c == u'\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

void trim(icu::UnicodeString& text)
{
    // Finds the end first, then the start. "  Rome\t" has 7 units: end stops at 6, start at 2, and
    // 4 units remain. For text of blanks alone end reaches 0, the second loop never runs and the
    // result is empty.
    int32_t end = text.length();
    while (end > 0) {
        const UChar32 c = text.char32At(end - 1);
        if (!isTrimmed(c))
            break;
        // Steps by the code point's own length, since one outside the basic plane takes two units.
        end -= U16_LENGTH(c);
    }
    int32_t start = 0;
    while (start < end) {
        const UChar32 c = text.char32At(start);
        if (!isTrimmed(c))
            break;
        start += U16_LENGTH(c);
    }
    text = icu::UnicodeString(text, start, end - start);
}

// Appends one user-perceived character: a Latin-range character as its compatibility
// decomposition without combining marks, anything else unchanged.
void appendPlain(icu::UnicodeString& out, const icu::UnicodeString& cluster, const icu::Normalizer2& nfkd)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decomposed = nfkd.normalize(cluster, status);
    // The first character after decomposition decides, and U+0250 is the first one past Latin
    // Extended-B. A full-width A decomposes to a plain A and so counts as Latin, whereas a Greek
    // alpha with tonos starts with U+03B1 and is appended whole, mark included.
    if (U_FAILURE(status) || decomposed.isEmpty() || decomposed.char32At(0) >= 0x0250) {
        out.append(cluster);
        return;
    }
    // Keeps the characters of combining class 0: "é" becomes e plus an acute of class 230, and the
    // e alone stays. "ø" has no decomposition and passes unchanged.
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_getCombiningClass(c) == 0)
            out.append(c);
        i += U16_LENGTH(c);
    }
}

} // namespace

QString normalizedSearchKey(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    icu::BreakIterator* graphemes = graphemeIterator();
    // One check covers both normalizers, because ICU calls do nothing once status holds a failure.
    // The fallback key keeps its accents.
    if (U_FAILURE(status) || !graphemes)
        return text.trimmed().toLower();

    // Composing first means that clusters appendPlain leaves alone enter the key in composed form,
    // however they were typed.
    const icu::UnicodeString composed = nfc->normalize(toIcu(text), status);
    if (U_FAILURE(status))
        return text.trimmed().toLower();
    graphemes->setText(composed);
    icu::UnicodeString key;
    // Walks from boundary to boundary, so a letter and its marks reach appendPlain together. Empty
    // text gives DONE at once and an empty key.
    for (int32_t start = graphemes->first(), end = graphemes->next(); end != icu::BreakIterator::DONE;
         start = end, end = graphemes->next())
        appendPlain(key, icu::UnicodeString(composed, start, end - start), *nfkd);
    // The iterator keeps an alias of the text; it must not outlive it.
    graphemes->setText(icu::UnicodeString());
    // The root locale keeps keys the same under every system language; "İstanbul" has lost its dot
    // by now and becomes "istanbul".
    key.toLower(icu::Locale::getRoot());
    // Trimmed last because decomposition can itself leave a blank: a lone diaeresis, U+00A8, turns
    // into a space and a mark.
    trim(key);
    return fromIcu(key);
}

QString makeCityCode(const QString& englishName)
{
    icu::UnicodeString name = toIcu(englishName);
    // Without the transform a non-Latin name yields no letters further down, and accented letters
    // drop out instead of losing their accents.
    if (icu::Transliterator* toLatin = transliterator("Any-Latin")) {
        toLatin->transliterate(name);
        // Fold accents away (as a diacritic-insensitive comparison would) and case.
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        if (U_SUCCESS(status)) {
            const icu::UnicodeString decomposed = nfd->normalize(name, status);
            if (U_SUCCESS(status)) {
                name.remove();
                for (int32_t i = 0; i < decomposed.length();) {
                    const UChar32 c = decomposed.char32At(i);
                    if (u_charType(c) != U_NON_SPACING_MARK)
                        name.append(c);
                    i += U16_LENGTH(c);
                }
            }
        }
        name.foldCase();
    } else {
        name.toLower(icu::Locale::getRoot());
    }
    // The fixed locale keeps i from becoming a dotted capital, which the A–Z filter would drop.
    name.toUpper(icu::Locale("en_US"));

    QString letters;
    for (int32_t i = 0; i < name.length(); ++i) {
        const char16_t c = name.charAt(i);
        // Blanks, hyphens, digits and anything else outside A–Z are dropped. Going by single units
        // is enough, as half of a surrogate pair is never in this range.
        if (c >= u'A' && c <= u'Z')
            letters.append(QChar(c));
    }
    if (letters.isEmpty())
        return QStringLiteral("XXX");

    auto isVowel = [](QChar c) { return QStringView(u"AEIOU").contains(c); };
    // Marks positions instead of collecting letters, so that the code keeps the order of the name.
    // "Rome" marks R and M as first letter and consonant, then O in the second pass, and reads
    // "ROM", not "RMO". "Paris" is full after the first pass: "PRS".
    QList<bool> chosen(letters.size(), false);
    chosen[0] = true;
    int count = 1;
    for (qsizetype i = 1; i < letters.size() && count < 3; ++i) {
        if (!isVowel(letters[i])) {
            chosen[i] = true;
            ++count;
        }
    }
    for (qsizetype i = 1; i < letters.size() && count < 3; ++i) {
        if (!chosen[i]) {
            chosen[i] = true;
            ++count;
        }
    }
    QString code;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        if (chosen[i])
            code.append(letters[i]);
    }
    while (code.size() < 3)
        code.append(QLatin1Char('X'));
    return code;
}

std::optional<QString> convertChineseScript(const QString& text, ChineseScript target)
{
    icu::Transliterator* transform = transliterator(target == ChineseScript::traditional ? "Hans-Hant" : "Hant-Hans");
    if (!transform)
        return std::nullopt;
    icu::UnicodeString converted = toIcu(text);
    // Works in place on the copy; the caller's text is untouched.
    transform->transliterate(converted);
    return fromIcu(converted);
}

namespace {

// "zh-Hant" and the like in ICU's form.
icu::Locale icuLocale(const QString& languageCode)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(languageCode.toStdString(), status);
    // A code that ICU cannot read as a language tag is treated as English.
    return U_FAILURE(status) || locale.isBogus() ? icu::Locale::getEnglish() : locale;
}

} // namespace

QString countryDisplayName(const QString& countryCode, const QString& languageCode)
{
    const QString code = countryCode.trimmed().toUpper();
    // Anything but two characters comes back exactly as given, without the trimming or
    // upper-casing.
    if (code.size() != 2)
        return countryCode;
    // A locale with a region and no language, which is all getDisplayCountry needs.
    const icu::Locale region(nullptr, code.toLatin1().constData());
    icu::UnicodeString name;
    region.getDisplayCountry(icuLocale(languageCode), name);
    // Without a name ICU hands back the code itself.
    const QString text = fromIcu(name);
    return text.isEmpty() ? countryCode : text;
}

QString localDateText(const QDateTime& at, int offsetFromUtcSeconds, const QString& languageCode)
{
    const icu::Locale locale = icuLocale(languageCode);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return at.toOffsetFromUtc(offsetFromUtcSeconds).toString(QStringLiteral("ddd, MMM d"));
    // The skeleton only says which fields are wanted; the generator supplies their order and
    // punctuation for the language.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"EEEMMMd"), status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return at.toOffsetFromUtc(offsetFromUtcSeconds).toString(QStringLiteral("ddd, MMM d"));
    // The offset at this moment is all the formatter needs of the city's zone.
    format.adoptTimeZone(new icu::SimpleTimeZone(offsetFromUtcSeconds * 1000, icu::UnicodeString(u"city")));
    icu::UnicodeString text;
    // UDate counts milliseconds since 1970 in UTC, like toMSecsSinceEpoch, so the zone alone
    // decides the day: 23:30 UTC with an offset of 3600 falls on the next date.
    format.format(UDate(at.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

} // namespace korvel
