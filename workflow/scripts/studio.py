#!/usr/bin/env python3
"""The study tables of the batch workflow.

  studio.py prodotto ...   what made one video's outputs (Prodotto.json beside them)
  studio.py unisci ...     the tables of many videos as study tables, CSV and one workbook

Times are clock times: a video's start time plus the seconds of its tables, so that the
intervals of consecutive videos of a camera line up on the clock.
"""

import argparse
import csv
import datetime as dt
import hashlib
import json
import math
import os
import re
import subprocess
import sys

FORMATO_ORA = "%Y-%m-%d %H:%M:%S"


def sha256(percorso):
    h = hashlib.sha256()
    with open(percorso, "rb") as f:
        for pezzo in iter(lambda: f.read(1 << 20), b""):
            h.update(pezzo)
    return h.hexdigest()


def leggi_csv(percorso):
    with open(percorso, newline="", encoding="utf-8-sig") as f:
        return list(csv.DictReader(f))


def scrivi_csv(percorso, colonne, righe):
    temporaneo = percorso + ".tmp"
    with open(temporaneo, "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(colonne)
        for r in righe:
            w.writerow([testo(r.get(c, "")) for c in colonne])
    os.replace(temporaneo, percorso)


def testo(v):
    if isinstance(v, float):
        return f"{v:.4f}".rstrip("0").rstrip(".") if math.isfinite(v) else ""
    return str(v)


def ora_da_testo(t):
    """A start time as the config or the container gives it: "2026-05-14 07:30:00",
    ISO 8601 with a T, fractions of a second and a zone (kept as written, the zone dropped)."""
    t = t.strip()
    m = re.match(r"(\d{4})-?(\d{2})-?(\d{2})[T _]?(\d{2}):?(\d{2}):?(\d{2})?", t)
    if not m:
        raise ValueError(f"ora di inizio non riconosciuta: {t!r}")
    a, me, g, o, mi, s = (int(x) if x else 0 for x in m.groups())
    return dt.datetime(a, me, g, o, mi, s)


def sezioni_del_rilievo(percorso):
    """The label/value pairs of PARAMETRI AGGIUNTIVI and the lines of SEZIONI DI CONTEGGIO."""
    with open(percorso, encoding="cp1252", newline="") as f:
        righe = f.read().replace("\r\n", "\n").split("\n")
    aggiuntivi, conteggio, sezione = {}, [], None
    i = 0
    while i < len(righe):
        r = righe[i]
        if r.startswith("*****"):
            sezione = r
        elif sezione == "*****PARAMETRI AGGIUNTIVI*****" and i + 1 < len(righe):
            aggiuntivi[r] = righe[i + 1]
            i += 1
        elif sezione == "*****SEZIONI DI CONTEGGIO*****" and r:
            conteggio.append(r.split("\t"))
        i += 1
    return aggiuntivi, conteggio


def comando_prodotto(a):
    versione = subprocess.run([a.cli, "--version"], capture_output=True, text=True, check=True).stdout.strip()
    with open(a.inizio, encoding="utf-8") as f:
        inizio = ora_da_testo(f.read())
    aggiuntivi, conteggio = sezioni_del_rilievo(a.rilievo)
    prodotto = {
        "programma": versione,
        "camera": a.camera,
        "video": a.video,
        "file_video": os.path.abspath(a.file_video),
        "byte_video": os.path.getsize(a.file_video),
        "modello": os.path.abspath(a.modello),
        "modello_sha256": sha256(a.modello),
        "inizio": inizio.strftime(FORMATO_ORA),
        "risultati": os.path.abspath(a.risultati),
        "impostazioni": aggiuntivi,
        "sezioni_di_conteggio": ["\t".join(c) for c in conteggio],
    }
    with open(a.uscita + ".tmp", "w", encoding="utf-8") as f:
        json.dump(prodotto, f, ensure_ascii=False, indent=2)
        f.write("\n")
    os.replace(a.uscita + ".tmp", a.uscita)


def percentile(valori, p):
    """Linear between the two nearest ranks, as the program's V85."""
    if not valori:
        return float("nan")
    v = sorted(valori)
    posto = p * (len(v) - 1)
    i = int(math.floor(posto))
    return v[i] + (posto - i) * (v[i + 1] - v[i]) if i + 1 < len(v) else v[i]


class Video:
    def __init__(self, percorso_prodotto):
        with open(percorso_prodotto, encoding="utf-8") as f:
            self.p = json.load(f)
        self.camera = self.p["camera"]
        self.nome = self.p["video"]
        self.inizio = dt.datetime.strptime(self.p["inizio"], FORMATO_ORA)
        self.cartella = os.path.join(os.path.dirname(percorso_prodotto), "risultati")
        self.conteggi = leggi_csv(os.path.join(self.cartella, "Conteggi.csv"))
        self.attraversamenti = leggi_csv(os.path.join(self.cartella, "Attraversamenti.csv"))
        self.durata = max((float(r["fine_s"]) for r in self.conteggi), default=0.0)
        self.sezioni = list(dict.fromkeys((r["sezione"], r["direzione"]) for r in self.conteggi))
        self.classi = list(dict.fromkeys(r["classe"] for r in self.conteggi))
        minuti = 15
        for c in self.p.get("sezioni_di_conteggio", []):
            campi = c.split("\t")
            if campi[0] == "Intervallo" and len(campi) > 1 and campi[1].strip().isdigit():
                minuti = int(campi[1])
        self.intervallo = minuti * 60

    def tabella(self, nome):
        percorso = os.path.join(self.cartella, nome)
        return leggi_csv(percorso) if os.path.exists(percorso) else None


def inizio_del_passo(t, passo):
    mezzanotte = dt.datetime(t.year, t.month, t.day)
    return mezzanotte + dt.timedelta(seconds=math.floor((t - mezzanotte).total_seconds() / passo) * passo)


def passi(video):
    """The clock intervals a video covers, with the seconds of each it covers."""
    fine = video.inizio + dt.timedelta(seconds=video.durata)
    t = inizio_del_passo(video.inizio, video.intervallo)
    while t < fine:
        u = t + dt.timedelta(seconds=video.intervallo)
        yield t, (min(u, fine) - max(t, video.inizio)).total_seconds()
        t = u


def unisci(videos):
    conteggi, velocita = {}, {}
    for v in sorted(videos, key=lambda v: (v.camera, v.inizio, v.nome)):
        for t, coperti in passi(v):
            for s, d in v.sezioni:
                chiave_v = (v.camera, t, s, d)
                voce = velocita.setdefault(chiave_v, {"valori": [], "video": [], "coperti": 0.0})
                voce["video"].append(v.nome)
                voce["coperti"] += coperti
                for c in v.classi:
                    voce_c = conteggi.setdefault((v.camera, t, s, d, c), {"veicoli": 0, "video": [], "coperti": 0.0})
                    voce_c["video"].append(v.nome)
                    voce_c["coperti"] += coperti
        for a in v.attraversamenti:
            t = v.inizio + dt.timedelta(seconds=float(a["t_s"]))
            passo = inizio_del_passo(t, v.intervallo)
            chiave = (v.camera, passo, a["sezione"], a["direzione"], a["classe"])
            if chiave in conteggi:
                conteggi[chiave]["veicoli"] += 1
            chiave_v = (v.camera, passo, a["sezione"], a["direzione"])
            kmh = float(a["velocita_kmh"]) if a["velocita_kmh"] else 0.0
            if chiave_v in velocita and kmh > 0:
                velocita[chiave_v]["valori"].append(kmh)
    passo_di = {v.camera: v.intervallo for v in videos}
    # Lines, directions and classes in the order the surveys list them.
    ordine = {}
    for v in sorted(videos, key=lambda v: (v.camera, v.inizio, v.nome)):
        for s, d in v.sezioni:
            ordine.setdefault(("s", s), len(ordine))
            ordine.setdefault(("d", d), len(ordine))
        for c in v.classi:
            ordine.setdefault(("c", c), len(ordine))

    def posto(cam, t, s, d, c=None):
        return (cam, t, ordine[("s", s)], ordine[("d", d)], ordine.get(("c", c), -1))

    righe_c = []
    for (cam, t, s, d, c), voce in sorted(conteggi.items(), key=lambda kv: posto(*kv[0])):
        durata = passo_di[cam]
        righe_c.append({
            "camera": cam, "inizio": t.strftime(FORMATO_ORA),
            "fine": (t + dt.timedelta(seconds=durata)).strftime(FORMATO_ORA),
            "sezione": s, "direzione": d, "classe": c, "veicoli": voce["veicoli"],
            "flusso_veic_h": voce["veicoli"] * 3600.0 / durata,
            "coperto_s": voce["coperti"], "video": " + ".join(voce["video"]),
        })
    righe_v = []
    for (cam, t, s, d), voce in sorted(velocita.items(), key=lambda kv: posto(*kv[0])):
        x = voce["valori"]
        media = sum(x) / len(x) if x else float("nan")
        sd = math.sqrt(sum((y - media) ** 2 for y in x) / (len(x) - 1)) if len(x) > 1 else float("nan")
        righe_v.append({
            "camera": cam, "inizio": t.strftime(FORMATO_ORA),
            "fine": (t + dt.timedelta(seconds=passo_di[cam])).strftime(FORMATO_ORA),
            "sezione": s, "direzione": d, "veicoli": len(x),
            "v15_kmh": percentile(x, 0.15), "v50_kmh": percentile(x, 0.50), "v85_kmh": percentile(x, 0.85),
            "media_kmh": media, "sd_kmh": sd, "video": " + ".join(voce["video"]),
        })

    od = {}
    for v in videos:
        for r in v.tabella("OD.csv") or []:
            for destinazione, n in r.items():
                if destinazione != "origine" and n:
                    chiave = (v.camera, r["origine"], destinazione)
                    od[chiave] = od.get(chiave, 0) + int(float(n))
    righe_od = [{"camera": c, "origine": o, "destinazione": d, "veicoli": n} for (c, o, d), n in sorted(od.items())]

    tabelle = [
        ("Conteggi", ["camera", "inizio", "fine", "sezione", "direzione", "classe", "veicoli", "flusso_veic_h",
                      "coperto_s", "video"], righe_c),
        ("Velocita", ["camera", "inizio", "fine", "sezione", "direzione", "veicoli", "v15_kmh", "v50_kmh",
                      "v85_kmh", "media_kmh", "sd_kmh", "video"], righe_v),
        ("OD", ["camera", "origine", "destinazione", "veicoli"], righe_od),
    ]
    # The program's own tables per interval, when its results have them: each row with its camera,
    # its video and the clock times of its seconds.
    for nome in ("VelocitaSezioni", "Movimenti"):
        righe, colonne = [], ["camera", "video"]
        for v in sorted(videos, key=lambda v: (v.camera, v.inizio, v.nome)):
            for r in v.tabella(nome + ".csv") or []:
                riga = {"camera": v.camera, "video": v.nome}
                for k, x in r.items():
                    if k.endswith("_s") and k[:-2] in ("inizio", "fine") and x:
                        riga[k[:-2]] = (v.inizio + dt.timedelta(seconds=float(x))).strftime(FORMATO_ORA)
                        if k[:-2] not in colonne:
                            colonne.append(k[:-2])
                    else:
                        riga[k] = x
                        if k not in colonne:
                            colonne.append(k)
                righe.append(riga)
        if righe:
            tabelle.append((nome, colonne, righe))
    return tabelle


def numero(x):
    if isinstance(x, (int, float)):
        return x if not isinstance(x, float) or math.isfinite(x) else None
    try:
        return float(x) if re.fullmatch(r"-?\d+(\.\d+)?", x) else x
    except TypeError:
        return x


def scrivi_cartella(cartella, tabelle, prodotto):
    import xlsxwriter

    os.makedirs(cartella, exist_ok=True)
    for nome, colonne, righe in tabelle:
        scrivi_csv(os.path.join(cartella, nome + ".csv"), colonne, righe)
    temporaneo = os.path.join(cartella, "Studio.xlsx.tmp")
    libro = xlsxwriter.Workbook(temporaneo, {"strings_to_numbers": False})
    grassetto = libro.add_format({"bold": True})
    for nome, colonne, righe in tabelle:
        foglio = libro.add_worksheet(nome)
        foglio.write_row(0, 0, colonne, grassetto)
        for i, r in enumerate(righe, start=1):
            for j, c in enumerate(colonne):
                x = numero(r.get(c, ""))
                if x is None:
                    foglio.write_blank(i, j, None)
                else:
                    foglio.write(i, j, x)
        foglio.freeze_panes(1, 0)
        foglio.autofilter(0, 0, max(len(righe), 1), len(colonne) - 1)
    foglio = libro.add_worksheet("Prodotto")
    for i, (k, x) in enumerate(prodotto.items()):
        foglio.write(i, 0, k, grassetto)
        foglio.write(i, 1, x if isinstance(x, str) else json.dumps(x, ensure_ascii=False))
    libro.close()
    os.replace(temporaneo, os.path.join(cartella, "Studio.xlsx"))
    with open(os.path.join(cartella, "Prodotto.json.tmp"), "w", encoding="utf-8") as f:
        json.dump(prodotto, f, ensure_ascii=False, indent=2)
        f.write("\n")
    os.replace(os.path.join(cartella, "Prodotto.json.tmp"), os.path.join(cartella, "Prodotto.json"))


def comando_unisci(a):
    videos = [Video(p) for p in a.prodotti]
    tabelle = unisci(videos)
    programmi = sorted({v.p["programma"] for v in videos})
    prodotto = {
        "studio": a.nome,
        "programma": programmi[0] if len(programmi) == 1 else programmi,
        "python": sys.version.split()[0],
        "tabelle": [n + ".csv" for n, _, _ in tabelle],
        "video": [{k: v.p[k] for k in ("camera", "video", "inizio", "modello", "modello_sha256")}
                  for v in sorted(videos, key=lambda v: (v.camera, v.inizio, v.nome))],
    }
    if a.snakemake:
        prodotto["snakemake"] = a.snakemake
    scrivi_cartella(a.cartella, tabelle, prodotto)
    for nome, _, righe in tabelle:
        print(f"{nome}.csv: {len(righe)} righe", flush=True)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sotto = p.add_subparsers(dest="comando", required=True)
    q = sotto.add_parser("prodotto")
    q.add_argument("--cli", required=True)
    q.add_argument("--camera", required=True)
    q.add_argument("--video", required=True)
    q.add_argument("--file-video", required=True)
    q.add_argument("--modello", required=True)
    q.add_argument("--rilievo", required=True)
    q.add_argument("--inizio", required=True)
    q.add_argument("--risultati", required=True)
    q.add_argument("uscita")
    q.set_defaults(fai=comando_prodotto)
    u = sotto.add_parser("unisci")
    u.add_argument("--nome", required=True)
    u.add_argument("--snakemake", default="")
    u.add_argument("cartella")
    u.add_argument("prodotti", nargs="+")
    u.set_defaults(fai=comando_unisci)
    a = p.parse_args()
    a.fai(a)


if __name__ == "__main__":
    main()
