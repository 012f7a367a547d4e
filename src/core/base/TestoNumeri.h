#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Number texts of fields and survey files. They ignore the process locale on purpose:
// a desktop toolkit may switch the C locale to one with a decimal comma at start-up.

// Plain decimal integer: "12", "-1".
std::string TestoIntero(long long valore);

// Value rounded to four decimals (halves to even), decimal comma, no trailing zeros,
// no exponent: 12.5 -> "12,5", 3 -> "3", 0.123456 -> "0,1235". From 1e11 on (a hundred
// thousand km in mm) the value is rounded to a whole number, so that every text reads back
// to the value it was written from.
std::string TestoReale(double valore);
// The same text appended to out, for tables of many numbers.
void AggiungiReale(std::string& out, double valore);

// Readers: surrounding blanks are ignored; anything else that is not the form refuses
// with an Errore quoting the text.
int32_t LeggiIntero(std::string_view testo);
double LeggiReale(std::string_view testo);  // at most four decimals count, none from 1e11 on
// The same for a field of a screen, named first as the screen captions it:
// «Soglia (PARAMETRI): "12a" non è un numero intero valido».
int32_t LeggiInteroCampo(std::string_view testo, std::string_view campo);
double LeggiRealeCampo(std::string_view testo, std::string_view campo);

// Rounds to the nearest integer with halves to even, as every rounding of the system does.
double ArrotondaPari(double valore);
