#!/usr/bin/env python3
"""Breaks the project on purpose, one fault at a time, and checks that the tests notice.

Each mutant is a small edit of src/lista.cpp or src/main.cpp: a wrong comparison, an off-by-one
in a move, a missing release, a check in the wrong place, a wrong line of the demonstration. The
script copies the project to a scratch folder, builds it there once with the `mutants` preset of
CMakePresets.json, then for each mutant rebuilds with the edit and runs the tests, which must
fail. It prints one line per mutant and exits 1 if any mutant survives.

    tools/mutants.py [WORK_DIR]

JOBS sets how many compile and test jobs run at once (default: the CPUs this process may use).
Every edit is anchored on code: a text to replace that lies in a comment is refused, so that
rewording a comment never breaks a mutant, and a mutant never hides in a comment.
"""
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LISTA = "src/lista.cpp"
MAIN = "src/main.cpp"
PRESET = "mutants"

# The faults of src/lista.cpp that came first: (name, text to find, its replacement).
LISTA_MUTANTS = [
    ("equal keys kept oldest first",
     "li->chaves[i] < chave) ++i;", "li->chaves[i] <= chave) ++i;"),
    ("keys compared as unsigned",
     "li->chaves[i] < chave) ++i;",
     "static_cast<unsigned>(li->chaves[i]) < static_cast<unsigned>(chave)) ++i;"),
    ("group step tests the entry after the group",
     "li->chaves[i + PASSO - 1] < chave", "li->chaves[i + PASSO] < chave"),
    ("group step tests its first entry",
     "li->chaves[i + PASSO - 1] < chave", "li->chaves[i] < chave"),
    ("a larger key taken for the key",
     "primeiraPosicao(li, chave);\n  return i < li->qtd && li->chaves[i] == chave ? i : -1",
     "primeiraPosicao(li, chave);\n  return i < li->qtd && li->chaves[i] >= chave ? i : -1"),
    ("tail move one entry short",
     "const int n = li->qtd - de;", "const int n = li->qtd - de - 1;"),
    ("removal frees nothing",
     "  std::free(li->infos[i]);\n  moveCauda", "  moveCauda"),
    ("release skips the first record",
     "for (int i = 0; i < li->qtd; ++i) std::free", "for (int i = 1; i < li->qtd; ++i) std::free"),
    ("capacity one short",
     "li->qtd == MAX_ITENS) return 0;", "li->qtd == MAX_ITENS - 1) return 0;"),
    ("search copies one byte short",
     "copiaRegistro(dados, li->infos[i], tamanhoRegistro(li));",
     "copiaRegistro(dados, li->infos[i], tamanhoRegistro(li) - 1);"),
    ("group step compares as unsigned",
     "li->chaves[i + PASSO - 1] < chave",
     "static_cast<unsigned>(li->chaves[i + PASSO - 1]) < static_cast<unsigned>(chave)"),
    ("group step compares by a wrapping difference",
     "li->chaves[i + PASSO - 1] < chave",
     "static_cast<int>(static_cast<unsigned>(li->chaves[i + PASSO - 1]) -"
     " static_cast<unsigned>(chave)) < 0"),
    ("inline copy's second piece one byte early",
     "std::memcpy(para + n - PECA, de + n - PECA, PECA);",
     "std::memcpy(para + n - PECA - 1, de + n - PECA - 1, PECA);"),
    ("32-byte pieces taken for records under 32 bytes",
     "} else if (n >= 4 * REGISTRO_INLINE_MIN) {", "} else if (n >= 3 * REGISTRO_INLINE_MIN) {"),
    ("records under 8 bytes not copied",
     "if (n < REGISTRO_INLINE_MIN || n > REGISTRO_INLINE_MAX) {\n    std::memcpy(p, d, n);",
     "if (n < REGISTRO_INLINE_MIN || n > REGISTRO_INLINE_MAX) {\n"
     "    std::memcpy(p, d, n < REGISTRO_INLINE_MIN ? 0 : n);"),
    ("a 65-byte record copied as two 32-byte pieces",
     "n > REGISTRO_INLINE_MAX) {", "n > REGISTRO_INLINE_MAX + 1) {"),
    ("null buffer not refused",
     "  LISTA_CONFERE(li, \"buscaLista\");\n  if (dados == nullptr) return 0;\n",
     "  LISTA_CONFERE(li, \"buscaLista\");\n"),
    ("negative size passed to the heap", "  if (li->TAMANHO_TIPO < 0) return 0;\n", ""),
    ("a record of 0 bytes refused",
     "if (li->TAMANHO_TIPO < 0) return 0;", "if (li->TAMANHO_TIPO <= 0) return 0;"),
    ("search copies the size in 16 bits",
     "copiaRegistro(dados, li->infos[i], tamanhoRegistro(li));",
     "copiaRegistro(dados, li->infos[i], tamanhoRegistro(li) % 65536);"),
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
     "Lista *criaLista(int TAMANHO_TIPO) {",
     "int posicaoNaLista(const lista *li, int chave) {\n"
     "  return posicaoDaChave(li, chave);\n}\n\nLista *criaLista(int TAMANHO_TIPO) {"),
    ("printing passes a duplicate",
     "    formato_impressao(li->infos[i]);",
     "    void *copia = std::malloc(tamanhoRegistro(li));\n"
     "    std::memcpy(copia, li->infos[i], tamanhoRegistro(li));\n"
     "    formato_impressao(copia);\n    std::free(copia);"),
]

# Every mutant: (name, file, [(text to find, its replacement), ...]). Each text must be found
# exactly once, outside comments; the edits of one mutant are applied together.
MUTANTS = [(name, LISTA, [(old, new)]) for name, old, new in LISTA_MUTANTS] + [
    ("full list allocates before refusing", LISTA,
     [("dados == nullptr || li->qtd == MAX_ITENS) return 0;", "dados == nullptr) return 0;"),
      ("  if (novo == nullptr) return 0;\n",
       "  if (novo == nullptr) return 0;\n"
       "  if (li->qtd == MAX_ITENS) {\n    std::free(novo);\n    return 0;\n  }\n")]),
    # The scan, the moves and the copies.
    ("group step reads the entry past the count", LISTA,
     [("while (i + PASSO <= li->qtd &&", "while (i + PASSO - 1 <= li->qtd &&")]),
    ("a missing key matched past the last entry", LISTA,
     [("primeiraPosicao(li, chave);\n  return i < li->qtd && li->chaves[i] == chave",
       "primeiraPosicao(li, chave);\n  return li->chaves[i] == chave")]),
    ("tail move counts pointers, not entries", LISTA,
     [("static_cast<std::size_t>(n) * sizeof(T)", "static_cast<std::size_t>(n) * sizeof(int)")]),
    ("gap opened one place late", LISTA,
     [("moveCauda(li, i, i + 1);", "moveCauda(li, i + 1, i + 2);")]),
    ("removal frees after closing the gap", LISTA,
     [("  std::free(li->infos[i]);\n  moveCauda(li, i + 1, i);\n",
       "  moveCauda(li, i + 1, i);\n  std::free(li->infos[i]);\n")]),
    ("removal keeps the count", LISTA, [("  --li->qtd;\n", "")]),
    ("counted search takes the last of equal keys", LISTA,
     [("return _mm_cmplt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(de)), chave);",
       "return _mm_cmpgt_epi32(_mm_add_epi32(chave, _mm_set1_epi32(1)),\n"
       "                        _mm_loadu_si128(reinterpret_cast<const __m128i *>(de)));")]),
    ("scalar count takes the last of equal keys", LISTA,
     [("abaixo += chaves[k] < chave ? 1 : 0;", "abaixo += chaves[k] <= chave ? 1 : 0;")]),
    ("short tail's last piece read one entry late", LISTA,
     [("std::memcpy(ultimas, de + n - PECA, sizeof ultimas);",
       "std::memcpy(ultimas, de + n - PECA + 1, sizeof ultimas);")]),
    ("a tail of one entry left in place", LISTA,
     [("  } else if (n == 1) {\n    *destino = *origem;\n  }\n", "  }\n")]),
    ("count raised before the gap is opened", LISTA,
     [("  moveCauda(li, i, i + 1);\n  li->chaves[i] = chave;\n  li->infos[i] = novo;\n"
       "  ++li->qtd;\n",
       "  ++li->qtd;\n  moveCauda(li, i, i + 1);\n  li->chaves[i] = chave;\n"
       "  li->infos[i] = novo;\n")]),
    ("capacity check lets one entry past the end", LISTA,
     [("li->qtd == MAX_ITENS) return 0;", "li->qtd > MAX_ITENS) return 0;")]),
    ("inserted copy never filled", LISTA, [("  copiaRegistro(novo, dados, tamanhoRegistro(li));\n", "")]),
    ("records of 16 to 31 bytes copied in 8-byte pieces", LISTA,
     [("copiaEmDuasPecas<2 * REGISTRO_INLINE_MIN>(p, d, n);",
       "copiaEmDuasPecas<REGISTRO_INLINE_MIN>(p, d, n);")]),
    ("search takes the first key not below", LISTA,
     [("const int i = posicaoParaBusca(li, chave);\n  if (i < 0) return 0;\n  copiaRegistro(dados",
       "const int i = primeiraPosicao(li, chave);\n  if (i >= li->qtd) return 0;\n"
       "  copiaRegistro(dados")]),
    ("counted search matches past the last entry", LISTA,
     [("primeiraPosicaoContada(li, chave);\n  return i < li->qtd && li->chaves[i] == chave",
       "primeiraPosicaoContada(li, chave);\n  return li->chaves[i] == chave")]),
    # Search's window and halving, and the vacant keys it reads.
    ("removal leaves its last key in the first window", LISTA,
     [("  li->chaves[li->qtd] = CHAVE_VAGA;\n", "")]),
    ("new list's first window one key short", LISTA,
     [("for (int k = 0; k < JANELA; ++k) li->chaves[k] = CHAVE_VAGA;",
       "for (int k = 0; k < JANELA - 1; ++k) li->chaves[k] = CHAVE_VAGA;")]),
    ("halving keeps the shorter half of an odd span", LISTA,
     [("    resto -= metade;\n", "    resto = metade;\n")]),
    ("last window not moved back to end at the last entry", LISTA,
     [("const int inicio = base < n - JANELA ? base : n - JANELA;", "const int inicio = base;")]),
    ("halving probes the first entry of the upper half", LISTA,
     [("chaves[base + metade - 1] < chave ? base + metade : base;",
       "chaves[base + metade + 1] < chave ? base + metade : base;")]),
    ("self-check skips the last vacant key", LISTA,
     [("for (int i = li->qtd; i < JANELA; ++i)", "for (int i = li->qtd; i < JANELA - 1; ++i)")]),
    ("short tail's last piece taken one entry early", LISTA,
     [("std::memcpy(ultimas, de + n - PECA, sizeof ultimas);",
       "std::memcpy(ultimas, de + n - PECA - 1, sizeof ultimas);")]),
    ("tails of 4 to 8 entries moved in pieces of 2", LISTA,
     [("moveEmDuasPecas<MAIOR_PECA>(destino, origem, n);", "moveEmDuasPecas<2>(destino, origem, n);")]),
    # Creation, release and null arguments.
    ("new list keeps the heap's count", LISTA, [("  li->qtd = 0;\n", "")]),
    ("negative record size refused at creation", LISTA,
     [("  if (li == nullptr) return nullptr;\n  li->qtd = 0;\n",
       "  if (li == nullptr) return nullptr;\n"
       "  if (TAMANHO_TIPO < 0) {\n    std::free(li);\n    return nullptr;\n  }\n  li->qtd = 0;\n")]),
    ("release keeps the list's own block", LISTA, [("  std::free(li);\n}", "}")]),
    ("removal from a null list not refused", LISTA,
     [("int removeLista(Lista *li, int chave) {\n  if (li == nullptr) return 0;\n",
       "int removeLista(Lista *li, int chave) {\n")]),
    ("printing with a null function not refused", LISTA,
     [("  if (formato_impressao == nullptr) return;\n", "")]),
    ("a null record taken for a record of 0 bytes", LISTA,
     [("dados == nullptr || li->qtd == MAX_ITENS",
       "(dados == nullptr && li->TAMANHO_TIPO > 0) || li->qtd == MAX_ITENS")]),
    # The self-check.
    ("self-check takes a full list for a broken count", LISTA,
     [("li->qtd < 0 || li->qtd > MAX_ITENS) return",
       "li->qtd < 0 || li->qtd >= MAX_ITENS) return")]),
    ("self-check starts one entry late", LISTA,
     [("for (int i = 0; i < li->qtd; ++i) {\n    if (li->infos[i] == nullptr)",
       "for (int i = 1; i < li->qtd; ++i) {\n    if (li->infos[i] == nullptr)")]),
    ("self-check takes equal keys for a broken order", LISTA,
     [("li->chaves[i] < li->chaves[i - 1]", "li->chaves[i] <= li->chaves[i - 1]")]),
    ("self-check skips the last pair of copies", LISTA,
     [("for (int k = 1; k < li->qtd; ++k)", "for (int k = 1; k < li->qtd - 1; ++k)")]),
    ("self-check orders addresses by their difference as an int", LISTA,
     [("return (x > y) - (x < y);", "return static_cast<int>(x - y);")]),
    ("release checks nothing", LISTA, [("  LISTA_CONFERE(li, \"liberaLista\");\n", "")]),
    ("walk not checked after the printing function", LISTA,
     [("    formato_impressao(li->infos[i]);\n    LISTA_CONFERE(li, \"imprimeLista\");\n",
       "    formato_impressao(li->infos[i]);\n")]),
    ("new list's entries left as the heap gave them", LISTA, [("  LISTA_ESVAZIA(li, 0);\n", "")]),
    ("removal leaves the entry it empties", LISTA, [("  LISTA_ESVAZIA(li, li->qtd);\n", "")]),
    ("self-check ends with exit instead of abort", LISTA,
     [("  std::abort();\n}", "  std::exit(EXIT_FAILURE);\n}")]),
    ("self-check names the address of the entries, not the list", LISTA,
     [("const void *endereco = li;", "const void *endereco = &li->chaves[0];")]),
    ("self-check names the count's limit one too high", LISTA,
     [("quebra.invariante, MAX_ITENS);", "quebra.invariante, MAX_ITENS + 1);")]),
    ("self-check's scratch array one entry short", LISTA,
     [("const void *copias[MAX_ITENS];", "const void *copias[MAX_ITENS - 1];")]),
    ("self-check compiled out of a self-checking build", LISTA,
     [("#ifndef LISTA_SELF_CHECK\n#define LISTA_SELF_CHECK 0\n#endif",
       "#undef LISTA_SELF_CHECK\n#define LISTA_SELF_CHECK 0")]),
    ("records of 129 to 192 bytes lose their middle bytes", LISTA,
     [("  if (n < REGISTRO_INLINE_MIN || n > REGISTRO_INLINE_MAX) {\n    std::memcpy(p, d, n);",
       "  if (n >= 129 && n <= 192) {\n    std::memcpy(p, d, 64);\n"
       "    std::memcpy(p + n - 64, d + n - 64, 64);\n"
       "  } else if (n < REGISTRO_INLINE_MIN || n > REGISTRO_INLINE_MAX) {\n"
       "    std::memcpy(p, d, n);")]),
    # The demonstration.
    ("insertion failure named as a removal", MAIN,
     [("\"nao foi possivel inserir a matricula\"", "\"nao foi possivel remover a matricula\"")]),
    ("failed creation not checked", MAIN,
     [("  if (li == nullptr) {\n    std::fputs(\"erro: nao foi possivel criar a lista\\n\", stderr);\n"
       "    return 1;\n  }\n", "")]),
    ("failed step leaves the list", MAIN, [("  liberaLista(li);\n  return 1;\n}", "  return 1;\n}")]),
    ("failed step ends with status 0", MAIN,
     [("  liberaLista(li);\n  return 1;\n}", "  liberaLista(li);\n  return 0;\n}")]),
    ("step line without its number", MAIN,
     [("\"erro: %s %d\\n\", passo, matricula", "\"erro: %s\\n\", passo")]),
    ("list not released at the end", MAIN,
     [("std::printf(\"\\n\\n\");\n\n  liberaLista(li);\n", "std::printf(\"\\n\\n\");\n\n")]),
    ("a grade printed in place of another", MAIN,
     [("al->n2, al->n3);", "al->n2, al->n2);")]),
    ("write errors seen at the writes ignored", MAIN, [(" || std::ferror(stdout) != 0", "")]),
    ("standard output not closed", MAIN, [(" || std::fclose(stdout) != 0", "")]),
    ("write error reported on standard output", MAIN,
     [("saida\\n\", stderr);", "saida\\n\", stdout);")]),
    ("the locale taken from the environment", MAIN,
     [("#include <cstdio>\n", "#include <clocale>\n#include <cstdio>\n"),
      ("int main() {\n", "int main() {\n  std::setlocale(LC_ALL, \"\");\n")]),
]


def comment_spans(text):
    """The [start, end) spans of the comments of C or C++ source text."""
    spans = []
    i, n = 0, len(text)
    while i < n:
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            spans.append((i, end))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            spans.append((i, end))
            i = end
        elif text[i] in "\"'":
            quote, i = text[i], i + 1
            while i < n and text[i] != quote:
                i += 2 if text[i] == "\\" else 1
            i += 1
        else:
            i += 1
    return spans


def apply(text, edits, path):
    """TEXT with EDITS applied, or a message that says why an edit cannot be anchored."""
    spans = comment_spans(text)
    for old, new in edits:
        if text.count(old) != 1:
            return None, f"no longer matches {path} exactly once"
        at = text.index(old)
        if any(start < at + len(old) and at < end for start, end in spans):
            return None, f"is anchored on a comment of {path}; anchor it on code"
    for old, new in edits:
        text = text.replace(old, new)
    return text, None


def run(cmd, log, cwd=None):
    with open(log, "a") as out:
        return subprocess.run(cmd, stdout=out, stderr=subprocess.STDOUT, cwd=cwd).returncode


def main():
    work = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/mutants"))
    src = os.path.join(work, "src-copy")
    log = os.path.join(work, "log.txt")
    # A fresh copy, and with it a fresh build (the preset builds in src-copy/build/mutants): the
    # copy keeps the files' times, so objects left by an earlier run's last mutant would look
    # newer than the restored source.
    shutil.rmtree(src, ignore_errors=True)
    os.makedirs(work, exist_ok=True)
    shutil.copytree(ROOT, src, ignore=shutil.ignore_patterns("build*", ".git"))
    open(log, "w").close()
    jobs = os.environ.get("JOBS") or str(len(os.sched_getaffinity(0)))
    build = ["cmake", "--build", "--preset", PRESET, "-j", jobs]
    ctest = ["ctest", "--preset", PRESET, "-j", jobs]
    if run(["cmake", "--preset", PRESET], log, src) or run(build, log, src):
        print(f"mutants: the unmodified project does not build; see {log}")
        return 1
    if run(ctest, log, src):
        print(f"mutants: the unmodified project fails its tests; see {log}")
        return 1

    originals = {path: open(os.path.join(src, path)).read() for path in (LISTA, MAIN)}
    survivors = 0
    for name, path, edits in MUTANTS:
        mutated, problem = apply(originals[path], edits, path)
        if problem:
            print(f"mutants: '{name}' {problem}")
            survivors += 1
            continue
        with open(os.path.join(src, path), "w") as f:
            f.write(mutated)
        run(["echo", f"=== mutant: {name}"], log)
        built = run(build, log, src) == 0
        killed = not built or run(ctest + ["--stop-on-failure"], log, src) != 0
        print(f"  {'killed ' if killed else 'SURVIVED'}  {name}", flush=True)
        survivors += not killed
        with open(os.path.join(src, path), "w") as f:
            f.write(originals[path])
    print(f"mutants: {len(MUTANTS) - survivors} of {len(MUTANTS)} killed (details in {log})")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
