#!/usr/bin/env python3
"""Breaks the container on purpose, one fault at a time, and checks that the tests notice.

Each mutant is a small edit of src/lista.cpp: a wrong comparison, an off-by-one in a move, a
missing release, a check in the wrong place. The script copies the project to a scratch folder,
builds its tests once, then for each mutant rebuilds with the edit and runs the test suite, which
must fail. It prints one line per mutant and exits 1 if any mutant survives.

    tools/mutants.py [BUILD_DIR]
"""
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = "src/lista.cpp"

# (name, text to find in src/lista.cpp, its replacement)
MUTANTS = [
    ("equal keys kept oldest first",
     "li->dados[i].chave < chave) ++i;", "li->dados[i].chave <= chave) ++i;"),
    ("keys compared as unsigned",
     "li->dados[i].chave < chave) ++i;",
     "static_cast<unsigned>(li->dados[i].chave) < static_cast<unsigned>(chave)) ++i;"),
    ("group step tests the entry after the group",
     "li->dados[i + PASSO - 1].chave < chave", "li->dados[i + PASSO].chave < chave"),
    ("group step tests its first entry",
     "li->dados[i + PASSO - 1].chave < chave", "li->dados[i].chave < chave"),
    ("a larger key taken for the key",
     "li->dados[i].chave == chave ? i : -1", "li->dados[i].chave >= chave ? i : -1"),
    ("tail move one entry short",
     "const int n = li->qtd - de;", "const int n = li->qtd - de - 1;"),
    ("removal frees nothing",
     "  std::free(li->dados[i].info);\n  moveCauda", "  moveCauda"),
    ("release skips the first record",
     "for (int i = 0; i < li->qtd; ++i) std::free", "for (int i = 1; i < li->qtd; ++i) std::free"),
    ("capacity one short",
     "li->qtd == MAX_ITENS) return 0;", "li->qtd == MAX_ITENS - 1) return 0;"),
    ("search copies one byte short",
     "copiaRegistro(dados, li->dados[i].info, tamanhoRegistro(li));",
     "copiaRegistro(dados, li->dados[i].info, tamanhoRegistro(li) - 1);"),
    ("group step compares as unsigned",
     "li->dados[i + PASSO - 1].chave < chave",
     "static_cast<unsigned>(li->dados[i + PASSO - 1].chave) < static_cast<unsigned>(chave)"),
    ("group step compares by a wrapping difference",
     "li->dados[i + PASSO - 1].chave < chave",
     "static_cast<int>(static_cast<unsigned>(li->dados[i + PASSO - 1].chave) -"
     " static_cast<unsigned>(chave)) < 0"),
    ("inline copy's second piece one byte early",
     "std::memcpy(para + n - PECA, de + n - PECA, PECA);",
     "std::memcpy(para + n - PECA - 1, de + n - PECA - 1, PECA);"),
    ("32-byte pieces taken for records under 32 bytes",
     "} else if (n >= 32) {", "} else if (n >= 24) {"),
    ("records under 8 bytes not copied",
     "if (n < 8 || n > 64) {\n    std::memcpy(p, d, n);",
     "if (n < 8 || n > 64) {\n    std::memcpy(p, d, n < 8 ? 0 : n);"),
    ("a 65-byte record copied as two 32-byte pieces",
     "if (n < 8 || n > 64) {", "if (n < 8 || n > 65) {"),
    ("null buffer not refused",
     "  LISTA_CONFERE(li, \"buscaLista\");\n  if (dados == nullptr) return 0;\n",
     "  LISTA_CONFERE(li, \"buscaLista\");\n"),
    ("full list allocates before refusing",
     "if (dados == nullptr || li->qtd == MAX_ITENS) return 0;\n"
     "  // criaLista keeps any size, but no block of a negative size exists: refuse without asking.\n"
     "  if (li->TAMANHO_TIPO < 0) return 0;\n"
     "  void *novo = std::malloc(tamanhoRegistro(li));\n"
     "  if (novo == nullptr) return 0;\n",
     "if (dados == nullptr) return 0;\n"
     "  if (li->TAMANHO_TIPO < 0) return 0;\n"
     "  void *novo = std::malloc(tamanhoRegistro(li));\n"
     "  if (novo == nullptr) return 0;\n"
     "  if (li->qtd == MAX_ITENS) {\n    std::free(novo);\n    return 0;\n  }\n"),
    ("negative size passed to the heap", "  if (li->TAMANHO_TIPO < 0) return 0;\n", ""),
    ("a record of 0 bytes refused",
     "if (li->TAMANHO_TIPO < 0) return 0;", "if (li->TAMANHO_TIPO <= 0) return 0;"),
    ("search copies the size in 16 bits",
     "copiaRegistro(dados, li->dados[i].info, tamanhoRegistro(li));",
     "copiaRegistro(dados, li->dados[i].info, tamanhoRegistro(li) % 65536);"),
    ("gap opened before the allocation",
     "  void *novo = std::malloc(tamanhoRegistro(li));\n"
     "  if (novo == nullptr) return 0;\n"
     "  copiaRegistro(novo, dados, tamanhoRegistro(li));\n\n"
     "  const int i = primeiraPosicao(li, chave);\n"
     "  moveCauda(li, i, i + 1);\n",
     "  const int i = primeiraPosicao(li, chave);\n"
     "  moveCauda(li, i, i + 1);\n"
     "  void *novo = std::malloc(tamanhoRegistro(li));\n"
     "  if (novo == nullptr) return 0;\n"
     "  copiaRegistro(novo, dados, tamanhoRegistro(li));\n"),
    ("printing keeps the count it started with",
     "for (int i = 0; i < li->qtd; ++i) {\n    std::printf",
     "for (int i = 0, n = li->qtd; i < n; ++i) {\n    std::printf"),
    ("a helper left outside the file's own namespace",
     "}  // namespace\n\nLista *criaLista",
     "}  // namespace\n\nint posicaoNaLista(const lista *li, int chave) {\n"
     "  return posicaoDaChave(li, chave);\n}\n\nLista *criaLista"),
    ("printing passes a duplicate",
     "    formato_impressao(li->dados[i].info);",
     "    void *copia = std::malloc(tamanhoRegistro(li));\n"
     "    std::memcpy(copia, li->dados[i].info, tamanhoRegistro(li));\n"
     "    formato_impressao(copia);\n    std::free(copia);"),
]


def run(cmd, log):
    with open(log, "a") as out:
        return subprocess.run(cmd, stdout=out, stderr=subprocess.STDOUT).returncode


def main():
    work = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/mutants"))
    src = os.path.join(work, "src-copy")
    build = os.path.join(work, "build")
    log = os.path.join(work, "log.txt")
    # A fresh build as well as a fresh copy: the copy keeps the files' times, so objects left by
    # an earlier run's last mutant would look newer than the restored source.
    shutil.rmtree(src, ignore_errors=True)
    shutil.rmtree(build, ignore_errors=True)
    os.makedirs(work, exist_ok=True)
    shutil.copytree(ROOT, src, ignore=shutil.ignore_patterns("build*", ".git"))
    open(log, "w").close()
    jobs = str(os.cpu_count() or 2)
    # The package tests install and rebuild the whole project several times over; they check the
    # installation, not the container, and would make each mutant's run several times longer.
    configure = ["cmake", "-S", src, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                 "-DLISTA_TEST_VALGRIND=ON", "-DLISTA_TEST_PACKAGE=OFF"]
    if run(configure, log) or run(["cmake", "--build", build, "-j", jobs], log):
        print(f"mutants: the unmodified project does not build; see {log}")
        return 1
    ctest = ["ctest", "--test-dir", build, "-j", jobs, "--timeout", "120"]
    stop_early = ctest + ["--stop-on-failure"]
    if run(ctest, log):
        print(f"mutants: the unmodified project fails its tests; see {log}")
        return 1

    path = os.path.join(src, SOURCE)
    original = open(path).read()
    survivors = 0
    for name, old, new in MUTANTS:
        if original.count(old) != 1:
            print(f"mutants: '{name}' no longer matches {SOURCE} exactly once; update it")
            survivors += 1
            continue
        with open(path, "w") as f:
            f.write(original.replace(old, new))
        run(["echo", f"=== mutant: {name}"], log)
        built = run(["cmake", "--build", build, "-j", jobs], log) == 0
        killed = not built or run(stop_early, log) != 0
        print(f"  {'killed ' if killed else 'SURVIVED'}  {name}")
        survivors += not killed
    with open(path, "w") as f:
        f.write(original)
    print(f"mutants: {len(MUTANTS) - survivors} of {len(MUTANTS)} killed (details in {log})")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
