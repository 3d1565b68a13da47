// Parses PowerShell files with the tree-sitter grammar and reports every ERROR and MISSING
// node as file:line:column with the text found there.
// Usage: node --liftoff-only check-script.mjs <folder holding node_modules> file...
// Exit status: 0 when every file parses cleanly, 1 when one has a syntax error, 2 when the
// checker itself cannot run.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [tools, ...files] = process.argv.slice(2);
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

let failed = false;
for (const file of files) {
  let source;
  try {
    source = readFileSync(file, 'utf8');
  } catch (err) {
    console.error(`${file}: ${err.message}`);
    process.exit(2);
  }
  const tree = parser.parse(source);
  if (!tree.rootNode.hasError) continue;
  const found = problems(source, tree.rootNode, []);
  if (found.length === 0) found.push({ node: tree.rootNode, what: 'syntax error' });
  for (const { node, what } of found) {
    const { row, column } = node.startPosition;
    console.log(`${file}:${row + 1}:${column + 1}: ${what}`);
  }
  failed = true;
}
process.exit(failed ? 1 : 0);
