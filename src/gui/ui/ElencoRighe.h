#pragma once

#include <QString>

#include <string>
#include <vector>

class QPlainTextEdit;

// A multi-line text box that shows a point list of the survey, one value per line.

// The lines of a text box: an empty box has none, and a line break after the last line
// starts no new one.
std::vector<std::string> RigheDaTesto(const QString& testo);
QString TestoDaRighe(const std::vector<std::string>& righe);

// What the operator types goes into the list at once.
void CollegaElenco(QPlainTextEdit* casella, std::vector<std::string>& elenco);
// Shows the list again after an operation changed it.
void MostraElenco(QPlainTextEdit* casella, const std::vector<std::string>& elenco);
// Appends lines at the end of the box (a report).
void AggiungiRighe(QPlainTextEdit* casella, const std::vector<std::string>& righe);
