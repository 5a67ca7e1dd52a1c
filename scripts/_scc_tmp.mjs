import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import ts from 'typescript';
const root = path.resolve(process.argv[2] ?? 'web');
const SUF = ['', '.ts', '.tsx', '.mts', '/index.ts', '/index.tsx'];
function files(d){return readdirSync(d,{withFileTypes:true}).flatMap(e=>{const f=path.join(d,e.name);if(e.isDirectory())return e.name==='node_modules'?[]:files(f);return /\.(ts|tsx|mts)$/.test(e.name)?[f]:[]})}
function res(from,s){const b=path.resolve(path.dirname(from),s.replace(/\?.*$/,''));for(const x of SUF){const c=b+x;if(existsSync(c)&&statSync(c).isFile())return c}return null}
const all=files(root).filter(f=>!/\.test\./.test(f));
const g=new Map();
for(const f of all){const t=readFileSync(f,'utf8');const out=[];for(const {fileName:s} of ts.preProcessFile(t,true,true).importedFiles){if(!s.startsWith('.'))continue;const r=res(f,s);if(r&&/\.(ts|tsx|mts)$/.test(r))out.push(r)}g.set(f,out)}
let idx=0;const I=new Map(),L=new Map(),st=[],on=new Set(),comps=[];
function sc(v){I.set(v,idx);L.set(v,idx);idx++;st.push(v);on.add(v);for(const w of g.get(v)??[]){if(!g.has(w))continue;if(!I.has(w)){sc(w);L.set(v,Math.min(L.get(v),L.get(w)))}else if(on.has(w))L.set(v,Math.min(L.get(v),I.get(w)))}if(L.get(v)===I.get(v)){const c=[];let w;do{w=st.pop();on.delete(w);c.push(w)}while(w!==v);if(c.length>1||(g.get(v)??[]).includes(v))comps.push(c)}}
for(const v of g.keys())if(!I.has(v))sc(v);
for(const c of comps){console.log(`circle of ${c.length}:`);for(const f of c.sort())console.log('  '+path.relative(root,f))}
console.log('circles:',comps.length);
