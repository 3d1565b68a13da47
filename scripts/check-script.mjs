// Parses PowerShell files with the tree-sitter grammar and reports, as file:line:column with the
// text found there, every ERROR and MISSING node and every construct that Windows PowerShell 2.0
// (Windows 7's) lacks.
// Usage: node --liftoff-only check-script.mjs <folder holding node_modules> file...
//        node --liftoff-only check-script.mjs <folder holding node_modules> --table FILE
// A table holds one sample a line, "construct | code" (blank lines and "#" lines aside): the
// check must reject each sample for that construct, and must pass a sample whose construct is
// "accepted".
// Exit status: 0 when every file is clean (or every table row behaves), 1 when one is not, 2
// when the checker itself cannot run.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [tools, ...files] = process.argv.slice(2);
const table = files[0] === '--table' ? files[1] : null;
if (!tools || files.length === 0) {
  console.error('usage: check-script.mjs <tools folder> file...');
  process.exit(2);
}

const modules = join(tools, 'node_modules');
// The grammar lives in the build tree, not beside this file, so a bare import cannot find it.
const { Parser, Language } = await import(
  pathToFileURL(join(modules, 'web-tree-sitter', 'web-tree-sitter.js')).href);
await Parser.init();
const parser = new Parser();
parser.setLanguage(
  await Language.load(join(modules, 'tree-sitter-powershell', 'tree-sitter-powershell.wasm')));

// What the grammar could not place, on one line and short enough to read in a log.
function excerpt(source, node) {
  let text = source.slice(node.startIndex, node.endIndex).split('\n')[0];
  if (text.length > 60) text = text.slice(0, 57) + '...';
  return JSON.stringify(text);
}

function problems(source, node, out) {
  if (node.isMissing) {
    out.push({ node, what: `missing ${JSON.stringify(node.type)}` });
  } else if (node.isError) {
    out.push({ node, what: `syntax error at ${excerpt(source, node)}` });
  }
  // Only subtrees that hold an error are worth walking; a clean script is one check.
  for (const child of node.children) {
    if (child.hasError || child.isMissing) problems(source, child, out);
  }
  return out;
}

const text = (source, node) => source.slice(node.startIndex, node.endIndex);
// A type literal's name, lower case, without brackets, blanks or the namespace of PSCustomObject.
const typeName = (source, node) =>
  text(source, node).replace(/[\[\]\s]/g, '').toLowerCase().replace(/^system\.management\.automation\./, '');
const memberName = (source, node) => {
  const member = node.children.find((c) => c.type === 'member_name');
  return member ? text(source, member).toLowerCase() : '';
};

// What PowerShell 2.0 cannot run: the construct, the version that brought it, and how the
// syntax tree shows it.
const kNewerThan2 = [
  ['[ordered]', '3.0', (s, n) => n.type === 'type_literal' && typeName(s, n) === 'ordered'],
  ['[pscustomobject]', '3.0',
    (s, n) => n.type === 'type_literal' && typeName(s, n) === 'pscustomobject'],
  ['-in/-notin', '3.0',
    (s, n) => n.type === 'comparison_operator' && /^-[ci]?(not)?in$/i.test(text(s, n))],
  ['-shl/-shr', '3.0',
    (s, n) => n.type === 'comparison_operator' && /^-[ci]?sh[lr]$/i.test(text(s, n))],
  // The grammar takes "foreach" for its keyword, so ".ForEach(" is an error node of its own.
  ['.Where(/.ForEach(', '4.0',
    (s, n) => (n.type === 'invokation_expression' &&
      ['where', 'foreach'].includes(memberName(s, n)) && n.child(0).type !== 'type_literal') ||
      (n.isError && /\.\s*foreach\s*$/i.test(text(s, n)))],
  ['::new(', '5.0', (s, n) => n.type === 'invokation_expression' &&
    n.child(0).type === 'type_literal' && memberName(s, n) === 'new'],
  ['class', '5.0', (s, n) => n.type === 'class_statement'],
  ['enum', '5.0', (s, n) => n.type === 'enum_statement'],
  ['using', '5.0', (s, n) => n.type === 'command_name' && text(s, n).toLowerCase() === 'using'],
  ['$PSItem', '3.0', (s, n) => ['variable', 'braced_variable'].includes(n.type) &&
    /^\$\{?psitem\}?$/i.test(text(s, n))],
  ['$using:', '3.0', (s, n) => ['variable', 'braced_variable'].includes(n.type) &&
    /^\$\{?using:/i.test(text(s, n))],
  ['Get-CimInstance', '3.0',
    (s, n) => n.type === 'command_name' && /^[a-z]+-cim[a-z]*$/i.test(text(s, n))],
  ['pipeline chains', '7.0', (s, n) => n.type === 'pipeline_chain_tail'],
];

function newerThan2(source, node, out) {
  for (const [name, version, matches] of kNewerThan2) {
    if (matches(source, node)) {
      out.push({ node, name, what: `not in PowerShell 2.0 (needs ${version}): ${name} at ${excerpt(source, node)}` });
    }
  }
  for (const child of node.children) newerThan2(source, child, out);
  return out;
}

function check(source) {
  const tree = parser.parse(source);
  const found = tree.rootNode.hasError ? problems(source, tree.rootNode, []) : [];
  if (tree.rootNode.hasError && found.length === 0) {
    found.push({ node: tree.rootNode, what: 'syntax error' });
  }
  return found.concat(newerThan2(source, tree.rootNode, []));
}

function read(file) {
  try {
    return readFileSync(file, 'utf8');
  } catch (err) {
    console.error(`${file}: ${err.message}`);
    process.exit(2);
  }
}

let failed = false;
if (table) {
  const rows = read(table).split('\n').map((line, i) => ({ line, number: i + 1 }))
    .filter(({ line }) => line.trim() !== '' && !line.startsWith('#'));
  for (const { line, number } of rows) {
    const cut = line.indexOf(' | ');
    if (cut < 0 || !(kNewerThan2.some(([name]) => name === line.slice(0, cut)) ||
        line.slice(0, cut) === 'accepted')) {
      console.error(`${table}:${number}: not "construct | code" with a known construct: ${line}`);
      process.exit(2);
    }
    const [construct, code] = [line.slice(0, cut), line.slice(cut + 3)];
    const found = check(code);
    const ok = construct === 'accepted' ? found.length === 0 :
      found.some((f) => f.name === construct);
    if (!ok) {
      failed = true;
      console.log(`${table}:${number}: ${construct === 'accepted' ? 'rejected' : 'not rejected for ' + construct}: ${code}` +
        (found.length ? ` (found: ${found.map((f) => f.what).join('; ')})` : ''));
    }
  }
  process.exit(failed ? 1 : 0);
}

for (const file of files) {
  const source = read(file);
  const found = check(source);
  for (const { node, what } of found) {
    const { row, column } = node.startPosition;
    console.log(`${file}:${row + 1}:${column + 1}: ${what}`);
  }
  if (found.length) failed = true;
}
process.exit(failed ? 1 : 0);
